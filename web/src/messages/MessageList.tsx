import { defaultRangeExtractor, useVirtualizer, type Range, type Virtualizer } from "@tanstack/react-virtual";
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { ReportDialog, type ReportTarget } from "../moderation/index.ts";
import { useIsSpectator, useMarkUnreadFrom, useClientDeps, useTogglePin, type Message } from "../state/index.ts";
import { observedSize } from "../ui/index.ts";
import { toggleReaction } from "./messageCalls.ts";
import { isGroupedWith, isOwnMessage, visibleMessages } from "./messageRules.ts";
import { MessageRow } from "./MessageRow.tsx";
import { renderAhead } from "./renderAhead.ts";
import { RowEnvironmentProvider, useRowEnvironment } from "./rowEnvironment.tsx";
import { tabStopIndex } from "./rowFocus.ts";
import { useEditingIds } from "./useEditDrafts.ts";
import { useRowFocus } from "./useRowFocus.ts";
import { useDrawRowsAhead, useRowsAhead } from "./useRowsAhead.ts";
import { prepareForPrepend } from "./prependScroll.ts";
import {
  distanceFromBottom,
  scrollAfterRowsChange,
  scrollRules,
  shouldLoadOlder,
  type RowsSnapshot,
} from "./scrollRules.ts";
import "./messages.css";

export interface MessageListProps {
  /** Oldest first. */
  messages: readonly Message[];
  meMemberId: string | null;
  onOpenThread: (messageId: string) => void;
  inThread: boolean;
  canModerate: boolean;
  onLoadOlder?: (() => void) | undefined;
  hasOlder: boolean;
  isLoadingOlder: boolean;
}

/** The scrolling column of a conversation or thread; only the rows near the view are in the page. */
export function MessageList(props: MessageListProps) {
  const rows = useMemo(() => visibleMessages(props.messages), [props.messages]);
  return (
    <div className="message-list">
      {props.isLoadingOlder && <div className="ml-loading-older">Loading earlier messages…</div>}
      {rows.length === 0 ? (
        <div className="ml-scroll" data-testid="message-list" />
      ) : (
        <RowEnvironmentProvider>
          <VirtualRows {...props} rows={rows} />
        </RowEnvironmentProvider>
      )}
    </div>
  );
}

const estimatedRowHeight = () => scrollRules.estimatedRowHeight;

/** Calls `painted` in the frame after the next one, once the next one has been painted. Answers a cancel. */
function afterNextPaint(painted: () => void): () => void {
  let id = requestAnimationFrame(() => (id = requestAnimationFrame(painted)));
  return () => cancelAnimationFrame(id);
}

/** What a row may do, by message id: one object for the whole list, so rows re-render only for their own message. */
interface RowActions {
  react: (messageId: string, emoji: string) => void;
  togglePin: ((messageId: string) => void) | undefined;
  markUnread: ((messageId: string) => void) | undefined;
  openThread: (messageId: string) => void;
  report: (target: ReportTarget) => void;
}

/**
 * The virtualised rows, mounted with the first row so that the first render already starts at the
 * newest message. Rows are sized from their resize observations (never read back right after a
 * write in a frame), and the virtualiser positions them itself, so a measurement never re-renders
 * the list. The rows next in the way the reader scrolls are drawn and sized ahead while the page is
 * idle (`useDrawRowsAhead`), so a scroll step mostly shows rows that are laid out already.
 */
function VirtualRows(props: MessageListProps & { rows: readonly Message[] }) {
  const { rows, meMemberId, inThread, onLoadOlder, hasOlder, isLoadingOlder } = props;
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const { mutate: togglePin } = useTogglePin();
  const { mutate: markUnread } = useMarkUnreadFrom();
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizerRef = useRef<Virtualizer<HTMLDivElement, Element> | null>(null);
  const focus = useRowFocus(rows, scrollRef, virtualizerRef);
  const editingIds = useEditingIds(inThread);
  // The report dialog belongs to the list, not its row, so it stays open when the row scrolls away.
  const [reporting, setReporting] = useState<ReportTarget | null>(null);
  const noted = useRef<RowsSnapshot | null>(null);
  const readerDistance = useRef(0);
  const firstShowFrame = useRef(0);
  useEffect(() => () => cancelAnimationFrame(firstShowFrame.current), []);

  // Older rows about to be put in front are anchored where the element is now.
  const previous = useRef<{
    virtualizer: Virtualizer<HTMLDivElement, Element>;
    firstId: string | undefined;
    lastId: string | undefined;
    count: number;
  } | null>(null);
  if (previous.current !== null && scrollRef.current !== null && previous.current.firstId !== rows[0]?.id) {
    const { virtualizer: last } = previous.current;
    prepareForPrepend(last, scrollRef.current, (last as unknown as { _holdOffset: number })._holdOffset);
  }
  // The frame that first shows the rows, or puts older ones in front, draws no rows above the view:
  // those follow once it has been painted, so no one frame does both.
  const firstId = rows[0]?.id ?? null;
  const [drawnAboveFor, setDrawnAboveFor] = useState<string | null>(null);
  const holdAbove = drawnAboveFor !== firstId;
  useEffect(() => {
    if (holdAbove) return afterNextPaint(() => setDrawnAboveFor(firstId));
  }, [holdAbove, firstId]);
  // The focused row stays drawn wherever the list scrolls, so the focus is never dropped.
  const keptIndex = useRef<number | null>(null);
  keptIndex.current = focus.focusedIndex;
  const ahead = useRowsAhead(rows);
  const { extend: withAhead, scrolled } = ahead;
  const rangeExtractor = useCallback(
    (range: Range) => {
      const drawn = defaultRangeExtractor(range);
      const shown = holdAbove ? drawn.filter((index) => index >= range.startIndex) : withAhead(drawn, range.count);
      const kept = keptIndex.current;
      return kept === null || kept >= range.count || shown.includes(kept) ? shown : [...shown, kept].sort((a, b) => a - b);
    },
    [holdAbove, withAhead],
  );
  // Anchored at the end, the virtualiser keeps a reader at the end there and, when rows come at either
  // edge, the row at the top of the view in place; but each row's first size then costs a pass over
  // every row below it. So the list is anchored there only while the reader is near the end or rows
  // come at an edge.
  const [nearEnd, setNearEnd] = useState(true);
  const edgesMove =
    previous.current === null ||
    previous.current.count !== rows.length ||
    previous.current.firstId !== rows[0]?.id ||
    previous.current.lastId !== rows[rows.length - 1]?.id;
  // The same functions while the rows are the same: a new one makes the virtualiser place every row anew.
  const rowKey = useCallback((index: number) => rows[index]?.id ?? index, [rows]);
  // eslint-disable-next-line react-hooks/incompatible-library -- the page is not compiled to memoise, so the virtualiser's fresh functions are expected
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: estimatedRowHeight,
    overscan: scrollRules.overscan,
    rangeExtractor,
    paddingStart: scrollRules.paddingTopPx,
    paddingEnd: scrollRules.paddingBottomPx,
    // Scrolling to the last row shows the space below it too.
    scrollPaddingEnd: scrollRules.paddingBottomPx,
    getItemKey: rowKey,
    // The list opens at its newest row: the first range is the one at the bottom.
    initialOffset: Number.MAX_SAFE_INTEGER,
    anchorTo: nearEnd || edgesMove ? "end" : "start",
    measureElement: observedSize,
    // A row is sized by its first resize observation only: the size it mounts with is not a
    // measurement, so that first observation can move the view for a row that begins above it.
    useCachedMeasurements: true,
    directDomUpdates: true,
    directDomUpdatesMode: "position",
    // The range moved or a scroll began or ended: the rows ahead follow the way it went.
    onChange: (instance) => scrolled(instance.scrollDirection),
  });
  previous.current = { virtualizer, firstId: rows[0]?.id, lastId: rows[rows.length - 1]?.id, count: rows.length };
  virtualizerRef.current = virtualizer;
  useDrawRowsAhead(ahead, virtualizer, rows, holdAbove);

  // The rows the reader scrolls up into next are rendered while the page is idle.
  const { render } = useRowEnvironment();
  useEffect(() => {
    const first = virtualizer.getVirtualItems()[0]?.index ?? rows.length;
    const ahead = rows.slice(Math.max(0, first - scrollRules.renderAheadRows), first).reverse();
    return renderAhead(
      ahead.map((message) => message.bodyMd),
      render,
    );
  }, [virtualizer, rows, render]);

  useLayoutEffect(() => {
    const box = scrollRef.current;
    const now: RowsSnapshot = { count: rows.length, firstId: rows[0]?.id ?? null };
    const last = rows[rows.length - 1];
    const action = scrollAfterRowsChange(noted.current, now, {
      distanceFromBottom: readerDistance.current,
      lastIsOwn: last !== undefined && isOwnMessage(last, meMemberId),
    });
    noted.current = now;
    if (box === null) return;
    switch (action.kind) {
      case "firstShow": {
        const toBottom = () => {
          box.scrollTop = box.scrollHeight;
          readerDistance.current = 0;
        };
        toBottom();
        let frames = 0;
        const step = () => {
          toBottom();
          frames += 1;
          firstShowFrame.current = frames < scrollRules.firstShowFrames ? requestAnimationFrame(step) : 0;
        };
        firstShowFrame.current = requestAnimationFrame(step);
        break;
      }
      case "toBottom":
        virtualizer.scrollToIndex(now.count - 1, { align: "end" });
        readerDistance.current = 0;
        break;
      case "keepPlace":
      case "none":
        break;
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs for a change of the rows only, which the scroll rule compares with the rows it noted
  }, [rows]);

  const askForOlderIfNearTop = (box: HTMLDivElement) => {
    const load = shouldLoadOlder({
      canLoadOlder: onLoadOlder !== undefined,
      hasOlder,
      isLoadingOlder,
      scrollTop: box.scrollTop,
    });
    if (load) onLoadOlder?.();
  };
  const onScroll = () => {
    const box = scrollRef.current;
    if (box === null) return;
    readerDistance.current = distanceFromBottom(box);
    const near = readerDistance.current <= scrollRules.stickToBottomPx;
    if (near !== nearEnd) setNearEnd(near);
    askForOlderIfNearTop(box);
  };
  // A reader already at the top when a page has come makes no scroll event to ask for the next.
  useEffect(() => {
    if (scrollRef.current !== null && !isLoadingOlder) askForOlderIfNearTop(scrollRef.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- asks again when a page has come, not for each render's new function
  }, [isLoadingOlder, hasOlder]);

  const actions = useMemo<RowActions>(
    () => ({
      react: (messageId, emoji) => void toggleReaction(api, messageId, emoji),
      togglePin: spectator ? undefined : (messageId) => togglePin(messageId),
      markUnread: spectator ? undefined : (messageId) => markUnread(messageId),
      openThread: props.onOpenThread,
      report: setReporting,
    }),
    [api, spectator, togglePin, markUnread, props.onOpenThread],
  );

  const items = virtualizer.getVirtualItems();
  const tabStop = tabStopIndex(
    focus.currentIndex,
    items.map((item) => item.index),
    virtualizer.range?.endIndex ?? null,
  );

  return (
    <>
      <div className="ml-scroll" ref={scrollRef} onScroll={onScroll} data-testid="message-list">
        <div className="ml-rows" role="list" aria-label="Messages" ref={virtualizer.containerRef} {...focus.listProps}>
          {items.map((item) => {
            const msg = rows[item.index];
            if (msg === undefined) return null;
            return (
              <ListRow
                key={item.key}
                index={item.index}
                measure={virtualizer.measureElement}
                msg={msg}
                grouped={isGroupedWith(rows[item.index - 1], msg)}
                meMemberId={meMemberId}
                actions={actions}
                inThread={inThread}
                canModerate={props.canModerate}
                spectator={spectator}
                active={focus.activeId === msg.id}
                editing={editingIds.includes(msg.id)}
                tabStop={tabStop === item.index}
              />
            );
          })}
        </div>
      </div>
      {reporting !== null && <ReportDialog target={reporting} onClose={() => setReporting(null)} />}
    </>
  );
}

interface ListRowProps {
  index: number;
  measure: (element: HTMLDivElement | null) => void;
  msg: Message;
  grouped: boolean;
  meMemberId: string | null;
  actions: RowActions;
  inThread: boolean;
  canModerate: boolean;
  spectator: boolean;
  active: boolean;
  editing: boolean;
  /** The one row that Tab lands on; the list keys move on from it. */
  tabStop: boolean;
}

/** One positioned row; its message row's handlers stay the same while its message does. */
const ListRow = memo(function ListRow({ index, measure, msg, actions, tabStop, ...row }: ListRowProps) {
  const handlers = useMemo(() => {
    const { togglePin, markUnread } = actions;
    return {
      onReact: (emoji: string) => actions.react(msg.id, emoji),
      onTogglePin: togglePin && (() => togglePin(msg.id)),
      onMarkUnread: !msg.parentId && markUnread ? () => markUnread(msg.id) : undefined,
    };
  }, [actions, msg.id, msg.parentId]);
  return (
    <div className="ml-row" data-index={index} ref={measure} role="listitem" tabIndex={tabStop ? 0 : -1}>
      <MessageRow msg={msg} onOpenThread={actions.openThread} onReport={actions.report} {...handlers} {...row} />
    </div>
  );
});
