/**
 * Which row the pointer is over and which one holds the focus. The hover bar shows on one of them:
 * the one that changed last, else the other, so a mouse passing by does not hide a focused row's
 * bar for good and a key press takes the bar back from the pointer.
 */
export interface RowPointer {
  readonly hovered: string | null;
  readonly focused: string | null;
  readonly lead: "hover" | "focus";
}

export const noRowPointer: RowPointer = { hovered: null, focused: null, lead: "hover" };

export type RowPointerChange = { readonly kind: "hover" | "focus"; readonly id: string | null };

export function withRowPointer(pointer: RowPointer, { kind, id }: RowPointerChange): RowPointer {
  return kind === "hover" ? { ...pointer, hovered: id, lead: kind } : { ...pointer, focused: id, lead: kind };
}

/** The row whose hover bar shows, if any. */
export function activeRow({ hovered, focused, lead }: RowPointer): string | null {
  return lead === "hover" ? (hovered ?? focused) : (focused ?? hovered);
}

/** Where a list key moves the focus from the row at `index` of `count`; null for any other key. */
export function rowKeyTarget(key: string, index: number, count: number): number | null {
  const last = count - 1;
  switch (key) {
    case "ArrowUp":
      return Math.max(0, index - 1);
    case "ArrowDown":
      return Math.min(last, index + 1);
    case "Home":
      return 0;
    case "End":
      return last;
    default:
      return null;
  }
}

/**
 * The one row that Tab lands on (a roving tab stop): the row the focus was last in while it is
 * drawn, else the newest row in view, else the newest one drawn.
 */
export function tabStopIndex(current: number | null, drawn: readonly number[], lastInView: number | null): number | null {
  if (current !== null && drawn.includes(current)) return current;
  if (lastInView !== null && drawn.includes(lastInView)) return lastInView;
  return drawn[drawn.length - 1] ?? null;
}
