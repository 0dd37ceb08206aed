import { useState } from "react";
import {
  draftOnCopy,
  draftOnDiscard,
  draftOnEdit,
  draftOnSaved,
  freshDraft,
  isTouched,
  sameFields,
  shownValue,
  type AfterSave,
  type DraftState,
  type Rebase,
  type Same,
} from "./editDraft.ts";
import type { Save, SaveOutcome } from "./useSave.ts";

export interface ServerDraftOptions<T> {
  /** Whether two values say the same; plain records compare field by field. */
  same?: Same<T>;
  /** What an edited draft becomes when a new copy comes; the edits as they stand by default. */
  rebase?: Rebase<T>;
}

export interface EditDraft<T, TData> {
  /** What the field shows: the edits, or the stored copy while there are none. */
  value: T;
  /** Edited and not yet stored: new copies leave it alone. */
  touched: boolean;
  edit: (next: T | ((current: T) => T)) => void;
  /** Drops the edits; the draft follows the stored copy again. */
  discard: () => void;
  /**
   * Saves the draft as it stands through its save, or `value` just given to `edit` in the same
   * handler; a second submit while it runs sends nothing.
   */
  submit: (value?: T) => Promise<SaveOutcome<TData>>;
}

/** What a draft needs of its save: a run that reports how it ended. */
export type DraftSave<T, TData> = Pick<Save<T, TData>, "run">;

function useDraftState<T, TData>(
  stored: T,
  save: DraftSave<T, TData>,
  afterSave: AfterSave,
  { same = sameFields, rebase }: ServerDraftOptions<T>,
): EditDraft<T, TData> {
  const [state, setState] = useState<DraftState<T>>(() => freshDraft(stored));
  // A new copy is taken in while drawing, before anything shows the old one.
  let current = state;
  if (!same(state.copy, stored)) {
    current = draftOnCopy(state, stored, same, rebase);
    setState(current);
  }
  const value = shownValue(current);

  return {
    value,
    touched: isTouched(current),
    edit: (next) =>
      setState((draft) => draftOnEdit(draft, typeof next === "function" ? (next as (current: T) => T)(shownValue(draft)) : next)),
    discard: () => setState(draftOnDiscard),
    submit: async (sent = value) => {
      const copyWhenSent = current.copy;
      const outcome = await save.run(sent);
      if (outcome.status === "saved") setState((draft) => draftOnSaved(draft, sent, copyWhenSent, afterSave, same));
      return outcome;
    },
  };
}

/**
 * A draft of a value the server holds, saved through `save`: it follows each new copy while
 * untouched, never while the person edits it or while their save runs, and what they type during
 * a save stays. A failed save keeps the draft; `save.error` says why.
 */
export function useServerDraft<T, TData>(stored: T, save: DraftSave<T, TData>, options: ServerDraftOptions<T> = {}): EditDraft<T, TData> {
  return useDraftState(stored, save, "next copy", options);
}

/**
 * The text of a box for new items (a subtask, a link, a label): sent through `save`, and emptied
 * once stored unless more was typed while it saved; a failed save keeps the text.
 */
export function useEntryDraft<TData>(save: DraftSave<string, TData>): EditDraft<string, TData> {
  return useDraftState<string, TData>("", save, "copy", {});
}
