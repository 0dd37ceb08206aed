import { BoardView } from "./BoardView.tsx";

/** The route "/board": the page head and the board. */
export function BoardPage() {
  return (
    <div className="workspace screen-page board-page">
      <header className="chan-head">
        <div className="ch-title">
          <span className="ch-glyph" aria-hidden="true">
            ◈
          </span>
          <h1>Board</h1>
        </div>
        <div className="ch-meta">One board per workspace · drag cards between columns</div>
      </header>
      <BoardView />
    </div>
  );
}
