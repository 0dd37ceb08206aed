/** One built-in task status: its board column, head glyph and the modal's dot colour. */
export interface TaskStatus {
  id: string;
  label: string;
  glyph: string;
  dot: string;
}

/** The five built-in statuses, in board order. */
export const taskStatuses: readonly TaskStatus[] = [
  { id: "backlog", label: "Backlog", glyph: "◦", dot: "#9ca3af" },
  { id: "in_progress", label: "In progress", glyph: "●", dot: "#3b82f6" },
  { id: "blocked", label: "Blocked", glyph: "⊘", dot: "var(--color-muted)" },
  { id: "review", label: "Review", glyph: "◐", dot: "#f59e0b" },
  { id: "done", label: "Done", glyph: "✓", dot: "#10b981" },
];

const OTHER_GLYPH = "•";

export function builtInStatus(id: string): TaskStatus | undefined {
  return taskStatuses.find((status) => status.id === id);
}

/** The column-head glyph of a status or stage id; "•" for an id that is not built in. */
export function statusGlyph(id: string): string {
  return builtInStatus(id)?.glyph ?? OTHER_GLYPH;
}

/** One column of the board. */
export interface BoardColumn {
  id: string;
  title: string;
  glyph: string;
  /** Only for columns that come from the server's stages. */
  position?: number;
}

/** A board stage of GET "/board-stages", as far as the board reads it. */
export interface BoardStage {
  stage: string;
  title: string;
  position: number;
}

/** The server's stages sorted by position, or the five built-in columns when there are none. */
export function boardColumns(stages: readonly BoardStage[] | null | undefined): BoardColumn[] {
  if (!stages || stages.length === 0) {
    return taskStatuses.map(({ id, label, glyph }) => ({ id, title: label, glyph }));
  }
  return [...stages]
    .sort((a, b) => a.position - b.position)
    .map(({ stage, title, position }) => ({ id: stage, title, glyph: statusGlyph(stage), position }));
}

/** The stage list inside the reply of GET "/board-stages"; anything unreadable counts as none. */
export function stagesOf(reply: unknown): BoardStage[] {
  const stages = (reply as { stages?: unknown } | null | undefined)?.stages;
  if (!Array.isArray(stages)) return [];
  return stages.filter(
    (stage): stage is BoardStage =>
      typeof stage === "object" &&
      stage !== null &&
      typeof (stage as BoardStage).stage === "string" &&
      typeof (stage as BoardStage).title === "string" &&
      typeof (stage as BoardStage).position === "number",
  );
}

/** The label of a status: the built-in label, else the stage's title, else the id itself. */
export function statusLabel(id: string, stages: readonly BoardStage[] = []): string {
  return builtInStatus(id)?.label ?? stages.find((stage) => stage.stage === id)?.title ?? id;
}
