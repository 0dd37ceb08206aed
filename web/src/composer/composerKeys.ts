import { isImeComposing } from "../ui/index.ts";

/** The parts of a key event the composer reads. */
export interface ComposerKey {
  readonly key: string;
  readonly shiftKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey?: boolean;
  /** Set while an input method is composing text. */
  readonly isComposing: boolean;
  readonly keyCode: number;
}

/** What a key press does in the composer; "none" leaves it to the text box. */
export type ComposerKeyAction =
  | "none"
  | "next-suggestion"
  | "previous-suggestion"
  | "pick-suggestion"
  | "close-suggestions"
  | "send"
  | "bold"
  | "italic"
  | "code"
  | "link";

const SUGGESTION_KEYS: Readonly<Record<string, ComposerKeyAction>> = {
  ArrowDown: "next-suggestion",
  ArrowUp: "previous-suggestion",
  Tab: "pick-suggestion",
  Enter: "pick-suggestion",
  Escape: "close-suggestions",
};

const FORMAT_KEYS: Readonly<Record<string, ComposerKeyAction>> = { b: "bold", i: "italic", e: "code", k: "link" };

/** Decides what a key does; while the suggestions show, their keys do nothing else. */
export function composerKeyAction(event: ComposerKey, suggestionsShown: boolean): ComposerKeyAction {
  if (isImeComposing(event)) return "none";
  if (suggestionsShown) {
    const action = SUGGESTION_KEYS[event.key];
    if (action !== undefined) return action;
  }
  if (event.key === "Enter") return event.shiftKey ? "none" : "send";
  // With Alt it is AltGr on some layouts, which types a character.
  if ((event.metaKey || event.ctrlKey) && event.altKey !== true) {
    return FORMAT_KEYS[event.key.toLowerCase()] ?? "none";
  }
  return "none";
}

/** The next active suggestion, wrapping around at both ends. */
export function stepSuggestion(active: number, count: number, step: 1 | -1): number {
  if (count === 0) return 0;
  return (active + step + count) % count;
}
