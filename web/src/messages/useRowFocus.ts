import type { Virtualizer } from "@tanstack/react-virtual";
import { useMemo, useRef, useState, type FocusEvent, type KeyboardEvent, type MouseEvent, type RefObject } from "react";
import { useLatest, type Message } from "../state/index.ts";
import { activeRow, noRowPointer, rowKeyTarget, withRowPointer, type RowPointerChange } from "./rowFocus.ts";

const ROW = ".ml-row";
/** Where a key is the element's own: typing, or a caret to move. */
const OWN_KEYS = "textarea, input, select, [contenteditable]";

export interface RowFocus {
  /** The row whose hover bar shows: the one hovered or focused. */
  activeId: string | null;
  /** The row the focus is in; it stays drawn wherever the list scrolls, so the focus is never dropped. */
  focusedIndex: number | null;
  /** The row the focus was last in. */
  currentIndex: number | null;
  /** The list's one set of listeners, for every row: none is added per row. */
  listProps: {
    onMouseDown: () => void;
    onMouseOver: (event: MouseEvent<HTMLElement>) => void;
    onMouseLeave: () => void;
    onFocus: (event: FocusEvent<HTMLElement>) => void;
    onBlur: (event: FocusEvent<HTMLElement>) => void;
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  };
}

function indexIn(rows: readonly Message[], id: string | null): number {
  return id === null ? -1 : rows.findIndex((message) => message.id === id);
}

/**
 * Hover and keyboard focus over the rows: which row shows the hover bar, and the list keys
 * (ArrowUp, ArrowDown, Home, End) that move the focus from row to row, scrolling a row not yet
 * drawn into view first.
 */
export function useRowFocus(
  rows: readonly Message[],
  container: RefObject<HTMLElement | null>,
  virtualizer: RefObject<Virtualizer<HTMLDivElement, Element> | null>,
): RowFocus {
  const pointer = useRef(noRowPointer);
  const pressed = useRef(false);
  const [activeId, setActiveId] = useState<string | null>(null);
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const [currentId, setCurrentId] = useState<string | null>(null);
  const rowsNow = useLatest(rows);

  const indexOf = (id: string | null) => indexIn(rowsNow.current, id);
  const focusedIndex = useMemo(() => indexIn(rows, focusedId), [rows, focusedId]);
  const currentIndex = useMemo(() => indexIn(rows, currentId), [rows, currentId]);

  const rowElement = (index: number) => container.current?.querySelector<HTMLElement>(`${ROW}[data-index="${index}"]`) ?? null;
  /** The id of the row an element is in; undefined for an element outside the list's own DOM (a hover card). */
  const rowIdOf = (element: EventTarget | null): string | null | undefined => {
    if (!(element instanceof Element) || container.current?.contains(element) !== true) return undefined;
    const row = element.closest<HTMLElement>(ROW);
    return row === null ? null : (rowsNow.current[Number(row.dataset.index)]?.id ?? null);
  };
  const point = (next: RowPointerChange) => {
    pointer.current = withRowPointer(pointer.current, next);
    setActiveId(activeRow(pointer.current));
  };
  const focusMoved = (id: string | null, byPointer: boolean) => {
    // A row clicked into keeps the bar only while hovered, as before there was a keyboard.
    point({ kind: "focus", id: byPointer ? null : id });
    setFocusedId(id);
    if (id !== null) setCurrentId(id);
  };
  const focusRow = (id: string) => rowElement(indexOf(id))?.focus({ preventScroll: true });

  const listProps: RowFocus["listProps"] = {
    // The focus a press gives comes in the same task as the press; a timer outlasts it.
    onMouseDown: () => {
      pressed.current = true;
      setTimeout(() => (pressed.current = false), 0);
    },
    onMouseOver: (event) => {
      const id = rowIdOf(event.target);
      if (id !== undefined && id !== pointer.current.hovered) point({ kind: "hover", id });
    },
    onMouseLeave: () => point({ kind: "hover", id: null }),
    onFocus: (event) => {
      const id = rowIdOf(event.target);
      if (id !== undefined) focusMoved(id, pressed.current);
    },
    onBlur: (event) => {
      // A move within the list is its next focus event's to tell.
      if (rowIdOf(event.relatedTarget) === undefined) focusMoved(null, false);
    },
    onKeyDown: (event) => {
      const target = event.target as Element;
      const row = target.closest<HTMLElement>(ROW);
      if (row === null || target.closest(OWN_KEYS) !== null) return;
      if (event.key === "Escape") {
        if (target !== row) row.focus();
        return;
      }
      if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      const to = rowKeyTarget(event.key, Number(row.dataset.index), rowsNow.current.length);
      const id = to === null ? undefined : rowsNow.current[to]?.id;
      if (to === null || id === undefined) return;
      event.preventDefault();
      focusRow(id);
      virtualizer.current?.scrollToIndex(to, { align: "auto", onSettled: () => focusRow(id) });
    },
  };

  const found = (index: number) => (index < 0 ? null : index);
  return { activeId, focusedIndex: found(focusedIndex), currentIndex: found(currentIndex), listProps };
}
