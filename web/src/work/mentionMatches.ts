import { normalizeHandle } from "../render/index.ts";

/** One suggestion of the mention menu. */
export interface MentionEntry {
  memberId: string;
  handle: string;
  name: string;
  kind: "user" | "agent" | "special";
}

export const EVERYONE_ENTRY: MentionEntry = {
  memberId: "__everyone__",
  handle: "everyone",
  name: "Everyone in this conversation",
  kind: "special",
};

export const MAX_MATCHES = 9;

/** The entries whose handle starts with the query: everyone first when offered, never `excludeId`, the first 9. */
export function mentionMatches(
  query: string,
  directory: readonly { memberId: string; handle?: string | null; name?: string | null; kind?: string | null }[],
  { everyone = true, excludeId = null }: { everyone?: boolean; excludeId?: string | null } = {},
): MentionEntry[] {
  const members: MentionEntry[] = directory.map((member) => ({
    memberId: member.memberId,
    handle: member.handle ?? "",
    name: member.name ?? "",
    kind: member.kind === "agent" ? "agent" : "user",
  }));
  return [...(everyone ? [EVERYONE_ENTRY] : []), ...members]
    .filter((entry) => entry.memberId !== excludeId && entry.handle !== "")
    .filter((entry) => normalizeHandle(entry.handle).startsWith(query))
    .slice(0, MAX_MATCHES);
}

export type MentionKey = "next" | "previous" | "pick" | "close" | null;

/** What a key does while the menu is open with matches; null when the key is not the menu's. */
export function mentionKey(key: string): MentionKey {
  if (key === "ArrowDown") return "next";
  if (key === "ArrowUp") return "previous";
  if (key === "Enter" || key === "Tab") return "pick";
  if (key === "Escape") return "close";
  return null;
}

/** The selected index after moving by one, wrapping round. */
export function wrapIndex(index: number, step: 1 | -1, count: number): number {
  return (index + step + count) % count;
}
