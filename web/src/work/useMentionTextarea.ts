import { useMemo, useState, type KeyboardEvent, type RefObject } from "react";
import { insertMention, mentionQueryAt, type MentionQuery } from "../render/index.ts";
import { useUiStore } from "../state/index.ts";
import { mentionKey, mentionMatches, wrapIndex, type MentionEntry } from "./mentionMatches.ts";

export interface MentionTextareaOptions {
  textarea: RefObject<HTMLTextAreaElement | null>;
  text: string;
  setText: (text: string) => void;
  /** Offer the everyone entry (yes by default). */
  everyone?: boolean;
  /** A member never suggested, such as the writer. */
  excludeId?: string | null;
}

export interface MentionTextareaState {
  query: MentionQuery | null;
  matches: MentionEntry[];
  selected: number;
  setSelected: (index: number) => void;
  onChangeText: (text: string, caret: number | null) => void;
  pick: (handle: string) => void;
  /** True when the key was the menu's; the text area then ignores it. */
  handleKeyDown: (event: KeyboardEvent) => boolean;
}

/** The mention-suggestion state of one text area, over the workspace directory. */
export function useMentionTextarea({
  textarea,
  text,
  setText,
  everyone = true,
  excludeId = null,
}: MentionTextareaOptions): MentionTextareaState {
  const directory = useUiStore((state) => state.directory);
  const [query, setQuery] = useState<MentionQuery | null>(null);
  const [selected, setSelected] = useState(0);
  const matches = useMemo(
    () => (query === null ? [] : mentionMatches(query.q, Object.values(directory), { everyone, excludeId })),
    [query, directory, everyone, excludeId],
  );

  const onChangeText = (next: string, caret: number | null) => {
    setText(next);
    const found = mentionQueryAt(next, caret ?? next.length);
    if (found?.q !== query?.q || found?.at !== query?.at) setSelected(0);
    setQuery(found);
  };

  const pick = (handle: string) => {
    if (query === null) return;
    setText(insertMention(text, query.at, handle));
    setQuery(null);
    setTimeout(() => textarea.current?.focus(), 0);
  };

  const handleKeyDown = (event: KeyboardEvent) => {
    if (query === null || matches.length === 0) return false;
    const action = mentionKey(event.key);
    if (action === null) return false;
    event.preventDefault();
    if (action === "next") setSelected(wrapIndex(selected, 1, matches.length));
    else if (action === "previous") setSelected(wrapIndex(selected, -1, matches.length));
    else if (action === "pick") pick(matches[Math.min(selected, matches.length - 1)]!.handle);
    else setQuery(null);
    return true;
  };

  return { query, matches, selected, setSelected, onChangeText, pick, handleKeyDown };
}
