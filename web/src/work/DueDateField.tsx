import { useRef } from "react";
import { useSavesInOrder, useServerDraft, type Save } from "../state/index.ts";
import { dueDateStep, idleDueDateEntry, type DateInputReading, type DueDateEvent } from "./dueDateEntry.ts";
import { dueAtForDay, dueDay } from "./dueDates.ts";
import type { TaskField } from "./useTaskActions.ts";
import "./taskModal.css";

export interface DueDateFieldProps {
  dueAt: string | null | undefined;
  /** The task's field update. */
  save: Save<TaskField, unknown>;
}

function readingOf(input: HTMLInputElement): DateInputReading {
  // The browser counts a date typed only in part as bad input, and gives "" for its value.
  return { value: input.value, partial: input.validity.badInput };
}

/**
 * The task's due date input (its rules: dueDateEntry.ts). A picked day is sent at once, a typed
 * one on Enter or when the field is left, each save after the one before. The field shows what
 * is being typed, never a copy that comes meanwhile, and follows the stored day while left
 * alone; a failed save returns it to the stored day.
 */
export function DueDateField({ dueAt, save }: DueDateFieldProps) {
  const stored = dueDay(dueAt);
  const saves = useSavesInOrder({ run: (day: string) => save.run({ dueAt: dueAtForDay(day) }) });
  const draft = useServerDraft(stored, saves);
  const entry = useRef(idleDueDateEntry);

  const step = (event: DueDateEvent) => {
    const { entry: next, action } = dueDateStep(entry.current, event, saves.pending()?.value ?? stored);
    entry.current = next;
    if (action.kind === "send") {
      void draft.submit(action.day).then((outcome) => {
        if (outcome.status === "failed") draft.discard();
      });
    } else if (action.kind === "show stored") {
      draft.discard();
    }
  };

  return (
    <input
      type="date"
      className="tm-date"
      aria-label="Due date"
      value={draft.value}
      onChange={(event) => {
        draft.edit(event.target.value);
        step({ kind: "change", reading: readingOf(event.target) });
      }}
      onKeyDown={(event) => step(event.key === "Enter" ? { kind: "enter", reading: readingOf(event.currentTarget) } : { kind: "key down" })}
      onKeyUp={() => step({ kind: "key up" })}
      onBlur={(event) => step({ kind: "leave", reading: readingOf(event.currentTarget) })}
    />
  );
}
