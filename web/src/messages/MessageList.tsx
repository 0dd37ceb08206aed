import { defaultRangeExtractor, type Range } from "@tanstack/react-virtual";
import { memo, useCallback, useEffect, useEffectEvent, useLayoutEffect, useMemo, useRef, useState } from "react";
import { ReportDialog, type ReportTarget } from "../moderation/index.ts";
import { useIsSpectator, useMarkUnreadFrom, useClientDeps, useTogglePin, type Message } from "../state/index.ts";
import { toggleReaction } from "./messageCalls.ts";
import { isGroupedWith, isOwnMessage, visibleMessages } from "./messageRules.ts";
import { MessageRow } from "./MessageRow.tsx";
import { renderAhead } from "./renderAhead.ts";
import { RowEnvironmentProvider, useRowEnvironment } from "./rowEnvironment.tsx";
import { tabStopIndex } from "./rowFocus.ts";
import { useRowsVirtualizer, type RowsVirtualizer } from "./rowsVirtualizer.ts";
import { useEditingIds } from "./useMessageEditDrafts.ts";
import { useRowFocus } from "./useRowFocus.ts";
import { useDrawRowsAhead, useRowsAhead } from "./useRowsAhead.ts";
import { distanceFromBottom, scrollAfterRowsChange, scrollRules, shouldLoadOlder, type RowsSnapshot } from "./scrollRules.ts";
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
  const virtualizerRef = useRef<RowsVirtualizer | null>(null);
  const focus = useRowFocus(rows, scrollRef, virtualizerRef);
  const editingIds = useEditingIds(inThread);
  // The report dialog belongs to the list, not its row, so it stays open when the row scrolls away.
  const [reporting, setReporting] = useState<ReportTarget | null>(null);
  const noted = useRef<RowsSnapshot | null>(null);
  const readerDistance = useRef(0);
  const firstShowFrame = useRef(0);
  useEffect(() => () => cancelAnimationFrame(firstShowFrame.current), []);

  // The frame that first shows the rows, or puts older ones in front, draws no rows above the view:
  // those follow once it has been painted, so no one frame does both.
  const firstId = rows[0]?.id ?? null;
  const [drawnAboveFor, setDrawnAboveFor] = useState<string | null>(null);
  const holdAbove = drawnAboveFor !== firstId;
  useEffect(() => {
    if (holdAbove) return afterNextPaint(() => setDrawnAboveFor(firstId));
  }, [holdAbove, firstId]);
  const ahead = useRowsAhead(rows);
  const { extend: withAhead, scrolled } = ahead;
  const drawnIndexes = useCallback(
    (range: Range) => {
      const drawn = defaultRangeExtractor(range);
      return holdAbove ? drawn.filter((index) => index >= range.startIndex) : withAhead(drawn, range.count);
    },
    [holdAbove, withAhead],
  );
  const [nearEnd, setNearEnd] = useState(true);
  const scrollElement = useCallback(() => scrollRef.current, []);
  const { virtualizer, containerRef } = useRowsVirtualizer({
    rows,
    scrollElement,
    drawnIndexes,
    keptIndex: focus.focusedIndex,
    nearEnd,
    scrolled,
  });
  // For the handlers that scroll a row into view.
  useLayoutEffect(() => {
    virtualizerRef.current = virtualizer;
  });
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

  // Runs for a change of the rows only, which the scroll rule compares with the rows it noted.
  const rowsChanged = useEffectEvent(() => {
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
  });
  useLayoutEffect(() => rowsChanged(), [rows]);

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
  const pageCame = useEffectEvent(() => {
    if (scrollRef.current !== null && !isLoadingOlder) askForOlderIfNearTop(scrollRef.current);
  });
  useEffect(() => pageCame(), [isLoadingOlder, hasOlder]);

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
        <div className="ml-rows" role="list" aria-label="Messages" ref={containerRef} {...focus.listProps}>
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
