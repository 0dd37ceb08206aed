import type { Conversation } from "../state/types.ts";

/** The id of the conversation the route shows, or null when it shows none. */
export function openConversationFromPath(
  path: string,
  conversations: readonly Pick<Conversation, "id" | "kind" | "memberIds">[],
  myMemberId: string | null,
): string | null {
  const [, section, id] = path.split("/");
  if (!id) return null;
  if (section === "c") return id;
  if (section !== "d" || !myMemberId) return null;
  const isSelf = id === myMemberId;
  const shown = conversations.find(
    ({ kind, memberIds }) =>
      kind === "dm" &&
      memberIds.includes(id) &&
      memberIds.includes(myMemberId) &&
      // The self conversation is the one with nobody else; any other includes me too.
      (!isSelf || memberIds.every((member) => member === myMemberId)),
  );
  return shown?.id ?? null;
}
