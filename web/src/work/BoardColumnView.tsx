import { Plus } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "../ui/index.ts";
import { BoardLane } from "./BoardLane.tsx";
import type { Task } from "./task.ts";
import type { BoardColumn } from "./taskStatuses.ts";
import "./board.css";

export interface BoardColumnViewProps {
  column: BoardColumn;
  count: number;
  dragOver: boolean;
  canAdd: boolean;
  /** The "+<n> older" toggle of the done column, when it has one. */
  older?: ReactNode;
  onAdd: () => void;
  onDragOver: () => void;
  onDragLeave: () => void;
  onDropAtEnd: () => void;
  /** The open add card, shown at the top of the column. */
  addCard?: ReactNode;
  cards: readonly Task[];
  draggedId: string | null;
  renderCard: (task: Task) => ReactNode;
}

/** One column: its head, the add card, its lane of cards and the add button at the lane's foot. */
export function BoardColumnView({
  column,
  count,
  dragOver,
  canAdd,
  older,
  onAdd,
  onDragOver,
  onDragLeave,
  onDropAtEnd,
  addCard,
  cards,
  draggedId,
  renderCard,
}: BoardColumnViewProps) {
  return (
    <section
      className={dragOver ? "kanban-col drag-over" : "kanban-col"}
      data-column={column.id}
      aria-label={column.title}
      onDragOver={(event) => {
        event.preventDefault();
        onDragOver();
      }}
      onDragLeave={onDragLeave}
      onDrop={(event) => {
        event.preventDefault();
        onDropAtEnd();
      }}
    >
      <header className="kanban-col-head">
        <span className="kh-glyph" aria-hidden="true">
          {column.glyph}
        </span>
        <span className="kh-title">{column.title}</span>
        <span className="kh-count">{count}</span>
        {older}
        <span className="kh-spacer" />
        {canAdd && (
          <Button variant="icon" className="kh-menu" title="Add task" aria-label="Add task" onClick={onAdd}>
            <Plus size={14} aria-hidden="true" />
          </Button>
        )}
      </header>
      {addCard}
      <BoardLane
        cards={cards}
        draggedId={draggedId}
        renderCard={renderCard}
        footer={
          canAdd && (
            <button type="button" className="kanban-col-add" onClick={onAdd}>
              <Plus size={12} aria-hidden="true" /> add task
            </button>
          )
        }
      />
    </section>
  );
}
