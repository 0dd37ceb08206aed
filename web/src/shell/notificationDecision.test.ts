import { describe, expect, it } from "vitest";
import { decideNotification, type IncomingEvent, type NotificationContext, type NotificationConversation } from "./notificationDecision.ts";

const conversations: Record<string, NotificationConversation> = {
  general: { kind: "channel", name: "general", muted: false, memberIds: ["me", "bob"] },
  unnamed: { kind: "channel", name: null, muted: false, memberIds: ["me", "bob"] },
  quiet: { kind: "dm", name: null, muted: true, memberIds: ["me", "bob"] },
  dmBob: { kind: "dm", name: null, muted: false, memberIds: ["me", "bob"] },
  "c.bad": { kind: "dm", name: null, muted: false, memberIds: ["me", "bob"] },
};

function context(fields: Partial<NotificationContext> = {}): NotificationContext {
  return {
    meMemberId: "me",
    workspaceId: "w1",
    windowFocused: false,
    openConversationId: null,
    conversation: (id) => conversations[id] ?? null,
    memberName: (id) => (id === "bob" ? "Bob" : null),
    ...fields,
  };
}

function messageEvent(conversationId: unknown, message: Record<string, unknown> = {}): IncomingEvent {
  return {
    type: "message.new",
    conversationId,
    message: { id: "m1", memberId: "bob", bodyMd: "hello", mentions: [], attachmentsJson: [], ...message },
  };
}

const mentioning = { mentions: ["me"] };

describe("decideNotification", () => {
  it.each<[string, IncomingEvent, NotificationContext, string]>([
    ["another event type", { type: "message.edited", conversationId: "dmBob" }, context(), "not_a_message"],
    ["a conversation id that is not a text", messageEvent(7), context(), "malformed"],
    ["a missing message", { type: "message.new", conversationId: "dmBob" }, context(), "malformed"],
    ["a message that is not an object", { type: "message.new", conversationId: "dmBob", message: "hi" }, context(), "malformed"],
    ["a message id that is not a text", messageEvent("dmBob", { id: 1 }), context(), "malformed"],
    ["a sender that is not a text", messageEvent("dmBob", { memberId: null }), context(), "malformed"],
    ["no member id of mine", messageEvent("dmBob"), context({ meMemberId: null }), "no_identity"],
    ["no workspace", messageEvent("dmBob"), context({ workspaceId: null }), "no_identity"],
    ["my own message", messageEvent("dmBob", { memberId: "me" }), context(), "own"],
    ["a deleted message", messageEvent("dmBob", { deletedAt: "2026-01-01T00:00:00Z" }), context(), "deleted"],
    ["a conversation not in the list", messageEvent("elsewhere"), context(), "unknown_conversation"],
    ["a muted conversation, even when it mentions me", messageEvent("quiet", mentioning), context(), "muted"],
    ["a channel message without a mention of me", messageEvent("general", { mentions: ["bob"] }), context(), "not_addressed"],
    ["a channel message whose mentions are not a list", messageEvent("general", { mentions: "me" }), context(), "not_addressed"],
    ["a body that is only markup", messageEvent("dmBob", { bodyMd: "```\n" }), context(), "empty"],
    ["a body that is not a text and no attachment", messageEvent("dmBob", { bodyMd: null }), context(), "empty"],
    ["an attachment without a name", messageEvent("dmBob", { bodyMd: "", attachmentsJson: [{ name: "" }] }), context(), "empty"],
  ])("skips %s", (_name, event, ctx, reason) => {
    expect(decideNotification(event, ctx)).toEqual({ action: "skip", reason });
  });

  it("keeps a mention in the focused, shown channel in the app", () => {
    const ctx = context({ windowFocused: true, openConversationId: "general" });
    expect(decideNotification(messageEvent("general", mentioning), ctx)).toEqual({ action: "inapp" });
  });

  it.each<[string, IncomingEvent, NotificationContext, Record<string, string>]>([
    [
      "a mention in a channel while the window is in the background",
      messageEvent("general", { ...mentioning, bodyMd: "**look** at [this](https://x)" }),
      context({ windowFocused: false, openConversationId: "general" }),
      { title: "Bob · #general", body: "look at this", link: "tallowin://c/w1/general/m1", tag: "general" },
    ],
    [
      "a direct message while another conversation is shown",
      messageEvent("dmBob"),
      context({ windowFocused: true, openConversationId: "general" }),
      { title: "Bob", body: "hello", link: "tallowin://c/w1/dmBob/m1", tag: "dmBob" },
    ],
    [
      "an empty direct message with a named attachment",
      messageEvent("dmBob", { bodyMd: "", attachmentsJson: [{ name: "a.png" }, { name: "b.png" }] }),
      context(),
      { title: "Bob", body: "📎 a.png", link: "tallowin://c/w1/dmBob/m1", tag: "dmBob" },
    ],
    [
      "an unknown sender in a channel without a name",
      messageEvent("unnamed", { ...mentioning, memberId: "zed" }),
      context(),
      { title: "Tallowin", body: "hello", link: "tallowin://c/w1/unnamed/m1", tag: "unnamed" },
    ],
    [
      "a message id outside the link grammar",
      messageEvent("dmBob", { id: "m 1" }),
      context(),
      { title: "Bob", body: "hello", link: "tallowin://c/w1/dmBob", tag: "dmBob" },
    ],
  ])("shows %s", (_name, event, ctx, shown) => {
    expect(decideNotification(event, ctx)).toEqual({ action: "show", ...shown });
  });
});
