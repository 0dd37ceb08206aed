import type { Clock } from "./clock.ts";
import { isoAt } from "./clock.ts";
import { newId } from "./ids.ts";
import type { LiveChannel } from "./live/channel.ts";
import type { ConversationRecord, MessageRecord, NotificationRecord } from "./records.ts";
import type { Store } from "./store.ts";

const MAX_BODY = 200;

// Where a notification about a message leads: its channel, or the direct conversation with the
// author (the recipient's view of a DM is the author's page).
function linkFor(conversation: ConversationRecord, message: MessageRecord): string {
  return conversation.kind === "dm" ? `/d/${message.memberId}` : `/c/${conversation.id}`;
}

// One "mention" notification for every person the message mentions who can read the conversation
// (not the author, not agents), announced to that person alone.
export function notifyMentions(
  deps: { store: Store; live: LiveChannel; clock: Clock },
  conversation: ConversationRecord,
  message: MessageRecord,
): void {
  const { store, live, clock } = deps;
  const authorName = store.nameOf(message.memberId) || "Someone";
  for (const memberId of message.mentions) {
    const member = store.members.get(memberId);
    if (!member?.userId || memberId === message.memberId) continue;
    if (!conversation.members.some((entry) => entry.memberId === memberId)) continue;
    const notification: NotificationRecord = {
      id: newId("ntf"),
      memberId,
      kind: "mention",
      title: `${authorName} mentioned you`,
      body: message.bodyMd.slice(0, MAX_BODY),
      link: linkFor(conversation, message),
      conversationId: conversation.id,
      taskId: null,
      readAt: null,
      createdAt: isoAt(clock()),
    };
    store.notifications.set(notification.id, notification);
    const { memberId: _owner, ...sent } = notification;
    live.publish(conversation.workspaceId, { type: "notification.new", notification: sent }, { kind: "members", memberIds: [memberId] });
  }
}
