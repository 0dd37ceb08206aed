import { isDirectConversationWith } from "../state/dmDirectory.ts";
import type { Conversation } from "../state/types.ts";

/** The id of the conversation the route shows, or null when it shows none; "/d/" and my own id shows the note to self. */
export function openConversationFromPath(
  path: string,
  conversations: readonly Pick<Conversation, "id" | "kind" | "memberIds">[],
  myMemberId: string | null,
): string | null {
  const [, section, id] = path.split("/");
  if (!id) return null;
  if (section === "c") return id;
  if (section !== "d" || !myMemberId) return null;
  return conversations.find((conversation) => isDirectConversationWith(conversation, id, myMemberId))?.id ?? null;
}
