import { chosenDay } from "./dueDates.ts";

/**
 * The rules of the task's date input, which the person either picks a day in (the browser's
 * calendar) or types into segment by segment. Typed, the input changes its value with every
 * digit that completes a date (a year typed as 2027 gives 0002, 0020, 0202 and then 2027) and
 * empties it as soon as a segment is cleared; so a typed date is sent once, when the person
 * presses Enter or leaves the field, and a picked one at once. A change that comes while no key
 * is down in the field is a pick.
 */

/** What the input holds: its value ("YYYY-MM-DD", or "" while empty or typed only in part), and whether some segments are filled and others not. */
export interface DateInputReading {
  readonly value: string;
  readonly partial: boolean;
}

export interface DueDateEntry {
  /** A key is down in the field: a change now comes from typing. */
  readonly keyDown: boolean;
  /** Typed since the last time the field was sent or given up. */
  readonly typed: boolean;
}

export const idleDueDateEntry: DueDateEntry = { keyDown: false, typed: false };

export type DueDateEvent =
  | { readonly kind: "key down" }
  | { readonly kind: "key up" }
  | { readonly kind: "change"; readonly reading: DateInputReading }
  | { readonly kind: "enter"; readonly reading: DateInputReading }
  | { readonly kind: "leave"; readonly reading: DateInputReading };

/** What the field does: nothing (yet), send a day ("" to clear the due date), or drop the edits and show the stored day again. */
export type DueDateAction = { readonly kind: "none" } | { readonly kind: "send"; readonly day: string } | { readonly kind: "show stored" };

export interface DueDateStep {
  readonly entry: DueDateEntry;
  readonly action: DueDateAction;
}

const NONE: DueDateAction = { kind: "none" };
const SHOW_STORED: DueDateAction = { kind: "show stored" };

/** The day the input holds: a chosen day, "" when cleared, null while it holds no date yet. */
function dayOf(reading: DateInputReading): string | null {
  return reading.value === "" && !reading.partial ? "" : chosenDay(reading.value);
}

function commit(entry: DueDateEntry, reading: DateInputReading, heldDay: string, keepTyping: boolean): DueDateStep {
  const day = dayOf(reading);
  if (day === null && keepTyping) return { entry, action: NONE };
  const done = { ...entry, typed: false };
  if (day === null) return { entry: done, action: SHOW_STORED };
  return { entry: done, action: day === heldDay ? NONE : { kind: "send", day } };
}

/**
 * The next state of the field and what it does, given the day the server holds ("" for none)
 * once the field's saves under way are done: the last one sent while they run, else the stored one.
 */
export function dueDateStep(entry: DueDateEntry, event: DueDateEvent, heldDay: string): DueDateStep {
  switch (event.kind) {
    case "key down":
      return { entry: { ...entry, keyDown: true }, action: NONE };
    case "key up":
      return { entry: { ...entry, keyDown: false }, action: NONE };
    case "change":
      if (entry.keyDown) return { entry: { ...entry, typed: true }, action: NONE };
      return commit(entry, event.reading, heldDay, false);
    case "enter":
      // A date not yet whole stays as typed, for the person to finish it.
      return entry.typed ? commit(entry, event.reading, heldDay, true) : { entry, action: NONE };
    case "leave": {
      const left = { ...entry, keyDown: false };
      return entry.typed ? commit(left, event.reading, heldDay, false) : { entry: left, action: NONE };
    }
  }
}
