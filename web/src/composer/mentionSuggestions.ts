import { normalizeHandle } from "../render/index.ts";
import type { DirectoryMember } from "../state/index.ts";

/** One entry of the suggestion list. */
export interface MentionSuggestion {
  readonly memberId: string;
  readonly handle: string;
  readonly name: string;
  /** "agent", "special" for the broadcast entry, or a person's kind. */
  readonly kind: string;
}

export const BROADCAST_SUGGESTION: MentionSuggestion = {
  memberId: "__everyone__",
  handle: "everyone",
  name: "Everyone in this conversation",
  kind: "special",
};

export const MAX_SUGGESTIONS = 9;

/** The tag an entry shows: "agent", "broadcast", or none. */
export function suggestionTag(suggestion: MentionSuggestion): string | null {
  if (suggestion.kind === "agent") return "agent";
  return suggestion.kind === "special" ? "broadcast" : null;
}

/**
 * The broadcast entry, then the directory's members, kept when their handle's
 * normal form begins with the query; members without a handle cannot be mentioned.
 */
export function mentionSuggestions(query: string, directory: readonly DirectoryMember[]): MentionSuggestion[] {
  const members = directory.flatMap((member): MentionSuggestion[] =>
    typeof member.handle === "string" && member.handle !== ""
      ? [{ memberId: member.memberId, handle: member.handle, name: member.name ?? member.handle, kind: member.kind ?? "" }]
      : [],
  );
  return [BROADCAST_SUGGESTION, ...members]
    .filter((candidate) => normalizeHandle(candidate.handle).startsWith(query))
    .slice(0, MAX_SUGGESTIONS);
}
