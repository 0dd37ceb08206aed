/** The list's scroll constants. */
export const scrollRules = {
  estimatedRowHeight: 60,
  overscan: 12,
  olderPageTriggerPx: 240,
  stickToBottomPx: 100,
  firstShowFrames: 12,
  /** Rows above the drawn ones whose bodies are rendered ahead, while the page is idle. */
  renderAheadRows: 60,
  /** Rows beyond the drawn ones, in the way the reader scrolls, drawn and laid out ahead while the page is idle. */
  drawAheadRows: 20,
  /**
   * Space above the first row and below the last, inside the scroll box; above the first row it
   * holds the row's action bar in a narrow list.
   */
  paddingTopPx: 24,
  paddingBottomPx: 12,
} as const;

/** What the list noted of its rows the last time they changed. */
export interface RowsSnapshot {
  count: number;
  firstId: string | null;
}

/**
 * `keepPlace`: older rows were put in front; the row at the top of the view stays where it is
 * (the virtualiser anchors it while the new rows are laid out and measured).
 */
export type RowsChangeScroll = { kind: "none" } | { kind: "firstShow" } | { kind: "keepPlace"; index: number } | { kind: "toBottom" };

export interface ReaderPlace {
  /** Distance from the bottom before the new rows were shown. */
  distanceFromBottom: number;
  /** The newest row is the user's own. */
  lastIsOwn: boolean;
}

/**
 * Where to scroll after the rows changed. The first rows jump to the bottom; older rows put in
 * front keep the previously first row at the top; new rows at the end follow the reader only when
 * they were at the bottom or wrote the newest row themselves.
 */
export function scrollAfterRowsChange(noted: RowsSnapshot | null, now: RowsSnapshot, reader: ReaderPlace): RowsChangeScroll {
  if (noted === null) return now.count > 0 ? { kind: "firstShow" } : { kind: "none" };
  if (now.count <= noted.count) return { kind: "none" };
  if (now.firstId !== noted.firstId) return { kind: "keepPlace", index: now.count - noted.count };
  if (reader.distanceFromBottom < scrollRules.stickToBottomPx || reader.lastIsOwn) return { kind: "toBottom" };
  return { kind: "none" };
}

export interface OlderPageContext {
  canLoadOlder: boolean;
  hasOlder: boolean;
  isLoadingOlder: boolean;
  scrollTop: number;
}

/** Whether a scroll event should ask for the next older page. */
export function shouldLoadOlder(context: OlderPageContext): boolean {
  return context.canLoadOlder && context.hasOlder && !context.isLoadingOlder && context.scrollTop < scrollRules.olderPageTriggerPx;
}

/** Distance of the scroll box's view from its bottom edge. */
export function distanceFromBottom(box: { scrollTop: number; scrollHeight: number; clientHeight: number }): number {
  return box.scrollHeight - box.scrollTop - box.clientHeight;
}
