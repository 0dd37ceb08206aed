import { useVirtualizer } from "@tanstack/react-virtual";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef } from "react";
import { useIsSpectator, useMarkUnreadFrom, useClientDeps, useTogglePin, type Message } from "../state/index.ts";
import { toggleReaction } from "./messageCalls.ts";
import { isGroupedWith, isOwnMessage, visibleMessages } from "./messageRules.ts";
import { MessageRow } from "./MessageRow.tsx";
import {
  distanceFromBottom,
  scrollAfterRowsChange,
  scrollRules,
  shouldLoadOlder,
  type RowsSnapshot,
} from "./scrollRules.ts";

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
  const { messages, meMemberId, inThread, onLoadOlder, hasOlder, isLoadingOlder } = props;
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const togglePin = useTogglePin();
  const markUnread = useMarkUnreadFrom();
  const rows = useMemo(() => visibleMessages(messages), [messages]);
  const scrollRef = useRef<HTMLDivElement>(null);
  const noted = useRef<RowsSnapshot | null>(null);
  const readerDistance = useRef(0);
  const firstShowFrame = useRef(0);
  useEffect(() => () => cancelAnimationFrame(firstShowFrame.current), []);

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => scrollRules.estimatedRowHeight,
    overscan: scrollRules.overscan,
    getItemKey: (index) => rows[index]?.id ?? index,
  });
  // Rows above the view that change height move the view with them, whichever way the reader scrolls.
  virtualizer.shouldAdjustScrollPositionOnItemSizeChange = (item, _delta, instance) =>
    item.end <= (instance.scrollOffset ?? 0);

  useLayoutEffect(() => {
    const box = scrollRef.current;
    const now: RowsSnapshot = { count: rows.length, firstId: rows[0]?.id ?? null };
    const last = rows[rows.length - 1];
    const action = scrollAfterRowsChange(noted.current, now, {
      distanceFromBottom: readerDistance.current,
      lastIsOwn: last !== undefined && isOwnMessage(last, meMemberId),
    });
    if (noted.current !== null || now.count > 0) noted.current = now;
    if (box === null) return;
    switch (action.kind) {
      case "firstShow": {
        const toBottom = () => {
          box.scrollTop = box.scrollHeight;
          readerDistance.current = 0;
        };
        virtualizer.scrollToIndex(now.count - 1, { align: "end" });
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
      case "keepPlace": {
        const start = virtualizer.getOffsetForIndex(action.index, "start")?.[0] ?? 0;
        virtualizer.scrollToOffset(start + box.scrollTop);
        break;
      }
      case "toBottom":
        virtualizer.scrollToIndex(now.count - 1, { align: "end" });
        readerDistance.current = 0;
        break;
      case "none":
        break;
    }
  }, [rows]);

  const onScroll = () => {
    const box = scrollRef.current;
    if (box === null) return;
    readerDistance.current = distanceFromBottom(box);
    const load = shouldLoadOlder({
      canLoadOlder: onLoadOlder !== undefined,
      hasOlder,
      isLoadingOlder,
      scrollTop: box.scrollTop,
    });
    if (load) onLoadOlder?.();
  };

  const react = useCallback(
    (messageId: string, emoji: string) => void toggleReaction(api, messageId, emoji),
    [api],
  );

  return (
    <div className="message-list">
      {isLoadingOlder && <div className="ml-loading-older">Loading earlier messages…</div>}
      <div className="ml-scroll" ref={scrollRef} onScroll={onScroll} data-testid="message-list">
        <div className="ml-rows" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => {
            const msg = rows[item.index];
            if (msg === undefined) return null;
            const topLevel = !msg.parentId;
            return (
              <div
                key={item.key}
                className="ml-row"
                data-index={item.index}
                ref={virtualizer.measureElement}
                style={{ transform: `translateY(${item.start}px)` }}
              >
                <MessageRow
                  msg={msg}
                  grouped={isGroupedWith(rows[item.index - 1], msg)}
                  meMemberId={meMemberId}
                  onReact={(emoji) => react(msg.id, emoji)}
                  onTogglePin={spectator ? undefined : () => togglePin.mutate(msg.id)}
                  onMarkUnread={topLevel && !spectator ? () => markUnread.mutate(msg.id) : undefined}
                  onOpenThread={props.onOpenThread}
                  inThread={inThread}
                  canModerate={props.canModerate}
                  spectator={spectator}
                />
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}
