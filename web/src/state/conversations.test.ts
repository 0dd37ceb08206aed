// @vitest-environment jsdom
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { useConversations, useMarkUnreadFrom } from "./conversationHooks.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { clearLocallyUnread, isLocallyUnread, markLocallyUnread } from "./localUnread.ts";
import { useAutoMarkRead } from "./markRead.ts";
import { useMe } from "./sessionHooks.ts";
import { sessionQueries } from "./sessionQueries.ts";
import { conversation, me, message, messages, MY_MEMBER_ID, page, seqs } from "./testing/fixtures.ts";
import { flushRenders, stateFixture } from "./testing/renderState.ts";
import type { Conversation } from "./types.ts";
import { useMessages } from "./useMessages.ts";

const NOW = Date.UTC(2026, 2, 1, 12);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  for (const id of ["c1", "c2"]) clearLocallyUnread(id);
});

/** The signed-in member m_me with conversations c1 (open to counting) and c2 (muted). */
function listFixture(list: Conversation[] = [conversation("c1"), conversation("c2", { muted: true })]) {
  const fixture = stateFixture();
  fixture.client.setQueryData(sessionQueries.me().queryKey, me());
  let served = list;
  let newestSeq = 3;
  fixture.api
    .handle("GET", "/conversations", () => ({ conversations: served }))
    .handle("GET", "/conversations/c1/messages", () => page(messages(1, newestSeq)))
    .handle("GET", "/conversations/c2/messages", () => page([]))
    .handle("GET", "/me", () => me())
    .handle("POST", "/conversations/c1/read", () => undefined)
    .handle("POST", "/conversations/c2/read", () => undefined);
  const counters = (id = "c1") => {
    const entry = fixture.client.getQueryData<Conversation[]>(conversationQueries.list().queryKey)?.find((c) => c.id === id);
    return entry && { unreadCount: entry.unreadCount, unreadMentions: entry.unreadMentions };
  };
  /** A new message in c1, on the server and through the live channel. */
  const post = async (seq: number) => {
    newestSeq = seq;
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(seq) });
  };
  return { ...fixture, counters, post, serve: (next: Conversation[]) => (served = next) };
}

async function mountList(fixture: ReturnType<typeof listFixture>) {
  const view = fixture.render(() => useConversations());
  await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
  return view;
}

describe("unread counters", () => {
  it.each([
    ["a message of someone else counts", "c1", {}, { unreadCount: 1, unreadMentions: 0 }],
    ["a mention of me counts twice", "c1", { mentions: [MY_MEMBER_ID] }, { unreadCount: 1, unreadMentions: 1 }],
    ["my own message does not count", "c1", { memberId: MY_MEMBER_ID }, { unreadCount: 0, unreadMentions: 0 }],
    ["a thread reply does not count", "c1", { parentId: "m1" }, { unreadCount: 0, unreadMentions: 0 }],
    ["a muted conversation does not count", "c2", { conversationId: "c2" }, { unreadCount: 0, unreadMentions: 0 }],
    ["a malformed message does not count", "c1", { reactions: "none" as never }, { unreadCount: 0, unreadMentions: 0 }],
  ])("%s", async (_name, conversationId, overrides, counts) => {
    const fixture = listFixture();
    await mountList(fixture);
    await fixture.live({ type: "message.new", conversationId, message: message(9, overrides) });
    expect(fixture.counters(conversationId)).toEqual(counts);
  });

  it("moves the newest-message time to now when it counts", async () => {
    const fixture = listFixture();
    await mountList(fixture);
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(9) });
    expect(fixture.client.getQueryData<Conversation[]>(conversationQueries.list().queryKey)?.[0]?.lastMessageAt).toBe(
      new Date(NOW).toISOString(),
    );
  });

  it("counts once and shows the message once with two views on the same conversation", async () => {
    const fixture = listFixture();
    const views = [0, 1].map(() => fixture.render(() => ({ list: useMessages("c1"), conversations: useConversations() })));
    for (const view of views) await waitFor(() => expect(view.result.current.list.messages).toHaveLength(3));
    await waitFor(() => expect(fixture.counters()).toBeDefined());

    await fixture.live({ type: "message.new", conversationId: "c1", message: message(4) });
    expect(fixture.counters()).toEqual({ unreadCount: 1, unreadMentions: 0 });
    for (const view of views) expect(seqs(view.result.current.list.messages)).toEqual([1, 2, 3, 4]);
  });
});

describe("read and revoked events", () => {
  it("a read elsewhere clears the counters and the local unread mark", async () => {
    const fixture = listFixture([conversation("c1", { unreadCount: 3, unreadMentions: 1 })]);
    await mountList(fixture);
    markLocallyUnread("c1");
    await fixture.live({ type: "conversation.read", conversationId: "c1", memberId: MY_MEMBER_ID, lastReadAt: null, unread: false });
    expect(fixture.counters()).toEqual({ unreadCount: 0, unreadMentions: 0 });
    expect(isLocallyUnread("c1")).toBe(false);
  });

  it("a mark-unread elsewhere holds the conversation unread and refetches the list", async () => {
    const fixture = listFixture();
    await mountList(fixture);
    await fixture.live({ type: "conversation.read", conversationId: "c1", memberId: MY_MEMBER_ID, lastReadAt: null, unread: true });
    expect(isLocallyUnread("c1")).toBe(true);
    await waitFor(() => expect(fixture.api.callsTo("GET", "/conversations")).toHaveLength(2));
  });

  it.each([
    ["a channel", "conversation", 0],
    ["the workspace", "workspace", 1],
  ])("a membership revoked from %s refetches the list (and the user for the workspace)", async (_name, scope, meFetches) => {
    const fixture = listFixture();
    const view = fixture.render(() => ({ conversations: useConversations(), me: useMe() }));
    await waitFor(() => expect(view.result.current.conversations.isSuccess).toBe(true));
    await fixture.live({ type: "membership.revoked", scope });
    await waitFor(() => expect(fixture.api.callsTo("GET", "/conversations")).toHaveLength(2));
    expect(fixture.api.callsTo("GET", "/me")).toHaveLength(meFetches);
  });
});

describe("subscriptions", () => {
  it("subscribes every listed conversation once per change of the set of conversations", async () => {
    const fixture = listFixture();
    const [first] = [await mountList(fixture), await mountList(fixture)];
    expect(fixture.bus.subscriptions).toEqual(["c1", "c2"]);

    await fixture.live({ type: "message.new", conversationId: "c1", message: message(9) });
    expect(fixture.bus.subscriptions).toEqual(["c1", "c2"]);

    fixture.serve([conversation("c1"), conversation("c2"), conversation("c3")]);
    await act(() => first.result.current.refetch());
    await flushRenders();
    expect(fixture.bus.subscriptions).toEqual(["c1", "c2", "c1", "c2", "c3"]);
  });
});

describe("reading an open conversation", () => {
  function openChat(fixture: ReturnType<typeof listFixture>) {
    return renderHook(
      ({ id }: { id: string }) => {
        const list = useMessages(id);
        useAutoMarkRead(id, list.messages.length, !list.isPending && !list.isError);
        return { list, conversations: useConversations(), markUnreadFrom: useMarkUnreadFrom() };
      },
      { wrapper: fixture.wrapper, initialProps: { id: "c1" } },
    );
  }

  it("reads on opening and again for every new message while open", async () => {
    const fixture = listFixture([conversation("c1", { unreadCount: 2 })]);
    openChat(fixture);
    await waitFor(() => expect(fixture.api.callsTo("POST", "/conversations/c1/read").length).toBeGreaterThan(0));
    await waitFor(() => expect(fixture.counters()).toEqual({ unreadCount: 0, unreadMentions: 0 }));
    const reads = fixture.api.callsTo("POST", "/conversations/c1/read").length;

    await fixture.live({ type: "message.new", conversationId: "c1", message: message(4) });
    await waitFor(() => expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(reads + 1));
    await waitFor(() => expect(fixture.counters()).toEqual({ unreadCount: 0, unreadMentions: 0 }));
  });

  it("while the page is hidden or in the background, leaves new messages unread until it is seen again", async () => {
    const fixture = listFixture([conversation("c1", { unreadCount: 2 })]);
    openChat(fixture);
    await waitFor(() => expect(fixture.counters()).toEqual({ unreadCount: 0, unreadMentions: 0 }));
    const reads = fixture.api.callsTo("POST", "/conversations/c1/read").length;

    act(() => fixture.attention.set(false));
    fixture.serve([conversation("c1", { unreadCount: 1 }), conversation("c2", { muted: true })]);
    await fixture.post(4);
    await act(() => fixture.client.refetchQueries({ queryKey: conversationQueries.list().queryKey }));
    await flushRenders();
    expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(reads);
    expect(fixture.counters()).toEqual({ unreadCount: 1, unreadMentions: 0 });

    act(() => fixture.attention.set(true));
    await waitFor(() => expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(reads + 1));
    await waitFor(() => expect(fixture.counters()).toEqual({ unreadCount: 0, unreadMentions: 0 }));
    // Seen again with nothing new: no further read.
    act(() => fixture.attention.set(false));
    act(() => fixture.attention.set(true));
    await flushRenders();
    expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(reads + 1);
  });

  it("opened while the page is not seen, it is read only once seen", async () => {
    const fixture = listFixture([conversation("c1", { unreadCount: 2 })]);
    fixture.attention.set(false);
    const chat = openChat(fixture);
    await waitFor(() => expect(chat.result.current.list.messages).toHaveLength(3));
    await flushRenders();
    expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(0);

    act(() => fixture.attention.set(true));
    await waitFor(() => expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(1));
  });

  it("clears the counters even when the read request fails", async () => {
    const fixture = listFixture([conversation("c1", { unreadCount: 2 })]);
    fixture.api.handle("POST", "/conversations/c1/read", () => {
      throw new ApiError(500, {});
    });
    await mountList(fixture);
    openChat(fixture);
    await waitFor(() => expect(fixture.counters()).toEqual({ unreadCount: 0, unreadMentions: 0 }));
  });

  it("after mark-unread-from, stays unread while open and is read again once left and reopened", async () => {
    const fixture = listFixture();
    fixture.api.handle("POST", "/messages/m2/unread-from", () => ({ conversationId: "c1" }));
    const chat = openChat(fixture);
    await waitFor(() => expect(chat.result.current.list.messages).toHaveLength(3));
    await act(() => chat.result.current.markUnreadFrom.mutateAsync("m2"));
    expect(isLocallyUnread("c1")).toBe(true);
    const reads = fixture.api.callsTo("POST", "/conversations/c1/read").length;

    await fixture.post(4);
    await waitFor(() => expect(chat.result.current.list.messages).toHaveLength(4));
    expect(fixture.counters()).toEqual({ unreadCount: 1, unreadMentions: 0 });
    expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(reads);

    chat.rerender({ id: "c2" });
    await flushRenders();
    expect(isLocallyUnread("c1")).toBe(true);
    chat.rerender({ id: "c1" });
    await waitFor(() => expect(fixture.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(reads + 1));
    expect(isLocallyUnread("c1")).toBe(false);
    await waitFor(() => expect(fixture.counters()).toEqual({ unreadCount: 0, unreadMentions: 0 }));
  });
});
