import { defaultRangeExtractor, useVirtualizer, type Range } from "@tanstack/react-virtual";
import { memo, useCallback, useRef, type ReactNode } from "react";
import { observedSize } from "../ui/index.ts";
import type { Task } from "./task.ts";
import "./board.css";

/** A card's height before it is laid out, the space between cards, and cards drawn beyond the view. */
export const laneLayout = { estimatedCardPx: 88, gapPx: 8, padTopPx: 4, overscan: 6 } as const;

const estimatedCardHeight = () => laneLayout.estimatedCardPx;

export interface BoardLaneProps {
  cards: readonly Task[];
  /** The card being dragged, which stays drawn wherever the lane is scrolled. */
  draggedId: string | null;
  renderCard: (task: Task) => ReactNode;
  /** After the last card: the lane's add button. */
  footer?: ReactNode;
}

/**
 * A column's cards in a lane that scrolls by itself and draws only the cards in its view and a few
 * beyond. The engine scrolls the lane while a card is dragged near its edge, so a drop can reach
 * any card.
 */
export const BoardLane = memo(function BoardLane({ cards, draggedId, renderCard, footer }: BoardLaneProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const draggedIndex = draggedId === null ? -1 : cards.findIndex((task) => task.id === draggedId);
  const rangeExtractor = useCallback(
    (range: Range) => {
      const drawn = defaultRangeExtractor(range);
      if (draggedIndex < 0 || drawn.includes(draggedIndex)) return drawn;
      return [...drawn, draggedIndex].sort((a, b) => a - b);
    },
    [draggedIndex],
  );
  // The same functions while the cards are the same: a new one makes the virtualiser place every card anew.
  const cardKey = useCallback((index: number) => cards[index]?.id ?? index, [cards]);
  const virtualizer = useVirtualizer({
    count: cards.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: estimatedCardHeight,
    gap: laneLayout.gapPx,
    paddingStart: laneLayout.padTopPx,
    overscan: laneLayout.overscan,
    getItemKey: cardKey,
    rangeExtractor,
    measureElement: observedSize,
    directDomUpdates: true,
    directDomUpdatesMode: "position",
  });

  return (
    <div className="kanban-col-body" ref={scrollRef}>
      <div className="kanban-lane" ref={virtualizer.containerRef}>
        {virtualizer.getVirtualItems().map((item) => {
          const task = cards[item.index];
          if (task === undefined) return null;
          return (
            <div key={item.key} className="kanban-slot" data-index={item.index} ref={virtualizer.measureElement}>
              {renderCard(task)}
            </div>
          );
        })}
      </div>
      {footer}
    </div>
  );
});
