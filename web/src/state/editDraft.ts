/**
 * The rules of a draft of something the server holds: a form field, or a whole form, that the
 * person edits while new copies of the stored value keep coming (a refetch, a live event, their
 * own save). Framework-free; `useServerDraft` keeps the state in a component.
 *
 * An untouched draft shows the stored copy and follows each new one. Once edited it keeps what
 * was typed, whatever copies come, until it is saved or dropped. A saved draft gives way to the
 * copy the save brought; text typed while the save ran stays.
 */
export interface DraftState<T> {
  /** The server's copy as last seen. */
  copy: T;
  /** What the person made of it; null while the draft shows the copy. */
  edits: T | null;
  /** The edits were stored and nothing was typed since: they give way to the next copy. */
  saved: boolean;
}

export type Same<T> = (a: T, b: T) => boolean;

/** What an edited draft becomes when a new copy comes: the edits as they stand unless told. */
export type Rebase<T> = (edits: T, previous: T, next: T) => T;

/** Once a save stored the draft: "copy" shows the copy at once (a box for new items empties), "next copy" keeps the saved text until the copy that the save brings. */
export type AfterSave = "copy" | "next copy";

const keepEdits = <T>(edits: T): T => edits;

/** Equal values: the same primitive, or arrays and records whose entries are equal, however deep. */
export function sameFields<T>(a: T, b: T): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => Object.hasOwn(b, key) && sameFields((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]));
}

export function freshDraft<T>(copy: T): DraftState<T> {
  return { copy, edits: null, saved: false };
}

export function shownValue<T>(state: DraftState<T>): T {
  return state.edits ?? state.copy;
}

/** Whether the person has changes that no copy may overwrite. */
export function isTouched<T>(state: DraftState<T>): boolean {
  return state.edits !== null && !state.saved;
}

/** A copy came: untouched drafts, saved ones and edits that say what a copy says follow it. */
export function draftOnCopy<T>(state: DraftState<T>, next: T, same: Same<T> = sameFields, rebase: Rebase<T> = keepEdits): DraftState<T> {
  if (same(state.copy, next)) return state;
  const { edits } = state;
  if (edits === null || state.saved || same(edits, state.copy) || same(edits, next)) return freshDraft(next);
  const rebased = rebase(edits, state.copy, next);
  return same(rebased, next) ? freshDraft(next) : { copy: next, edits: rebased, saved: false };
}

export function draftOnEdit<T>(state: DraftState<T>, value: T): DraftState<T> {
  return { ...state, edits: value, saved: false };
}

/**
 * A save of `sent` succeeded; `copyWhenSent` is the copy the draft had then. Edits made since
 * stay. Otherwise the draft follows the copy at once when one came meanwhile (or `afterSave`
 * asks for it), and gives way to the next one when not.
 */
export function draftOnSaved<T>(
  state: DraftState<T>,
  sent: T,
  copyWhenSent: T,
  afterSave: AfterSave,
  same: Same<T> = sameFields,
): DraftState<T> {
  if (state.edits !== sent) return state;
  if (afterSave === "copy" || !same(state.copy, copyWhenSent)) return freshDraft(state.copy);
  return { ...state, saved: true };
}

export function draftOnDiscard<T>(state: DraftState<T>): DraftState<T> {
  return freshDraft(state.copy);
}
