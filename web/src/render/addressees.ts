import { resolveHandle } from "./handleCandidates.ts";
import { extractMentions, normalizeHandle } from "./mentionGrammar.ts";

/** A directory record as the client state keeps it. */
export interface MentionDirectoryMember {
  memberId?: string | null;
  handle?: string | null;
  name?: string | null;
  kind?: string | null | undefined;
}

export type MentionDirectory = Readonly<Record<string, MentionDirectoryMember>> | readonly MentionDirectoryMember[];

const EVERYONE = "everyone";

function isMemberList(directory: MentionDirectory): directory is readonly MentionDirectoryMember[] {
  return Array.isArray(directory);
}

function entriesOf(directory: MentionDirectory): readonly MentionDirectoryMember[] {
  return isMemberList(directory) ? directory : Object.values(directory);
}

/** The member ids a text addresses; "everyone" expands to every member, the sender never counts. */
export function mentionedMemberIds(text: string, directory: MentionDirectory, ownMemberId: string | null): string[] {
  const handles = extractMentions(text);
  if (handles.length === 0) return [];
  const byHandle = new Map<string, string>();
  const everyone: string[] = [];
  for (const entry of entriesOf(directory)) {
    if (!entry.handle || !entry.memberId) continue;
    byHandle.set(normalizeHandle(entry.handle), entry.memberId);
    everyone.push(entry.memberId);
  }
  const known = (candidate: string) => candidate === EVERYONE || byHandle.has(candidate);
  const ids: string[] = [];
  const add = (id: string) => {
    if (id !== ownMemberId && !ids.includes(id)) ids.push(id);
  };
  for (const handle of handles) {
    const resolved = resolveHandle(handle, known);
    if (resolved === null) continue;
    if (resolved === EVERYONE) everyone.forEach(add);
    const id = byHandle.get(resolved);
    if (id !== undefined) add(id);
  }
  return ids;
}
