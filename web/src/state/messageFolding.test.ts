// @vitest-environment jsdom
import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { usePins } from "./conversationHooks.ts";
import { deferred } from "./testing/fakeApi.ts";
import { message, messages, page, seqs } from "./testing/fixtures.ts";
import { settleInAct, stateFixture } from "./testing/renderState.ts";
import { flattenMessages } from "./messageEdits.ts";
import { messagesKey } from "./messagePages.ts";
import type { Message, MessagePage, MessagesData } from "./types.ts";
import { useMessages } from "./useMessages.ts";

afterEach(cleanup);

const MESSAGES_PATH = "/conversations/c1/messages";
const root = (rows: Message[]) => rows.find((row) => row.id === "m2");

/** A conversation c1 whose root list is m1..m3 and whose thread under m2 holds one reply. */
function chatFixture() {
  const fixture = stateFixture();
  fixture.api
    .handle("GET", MESSAGES_PATH, (call) =>
      call.query.get("parent_id") === "m2" ? page([message(10, { id: "r10", parentId: "m2" })]) : page(messages(1, 3)),
    )
    .handle("GET", "/conversations/c1/pins", () => ({ pins: [] }));
  return fixture;
}

async function loadedList(fixture: ReturnType<typeof stateFixture>, parentId: string | null = null) {
  const view = fixture.render(() => ({ list: useMessages("c1", parentId), pins: usePins("c1") }));
  await waitFor(() => expect(view.result.current.list.messages).not.toHaveLength(0));
  await waitFor(() => expect(view.result.current.pins.isSuccess).toBe(true));
  return view;
}

describe("live folding into a message list", () => {
  it.each<[string, object, (rows: Message[]) => unknown, unknown]>([
    [
      "a new root message is appended",
      { type: "message.new", conversationId: "c1", message: message(4) },
      (rows) => seqs(rows),
      [1, 2, 3, 4],
    ],
    [
      "an edit sets the body and the edit time",
      { type: "message.edited", conversationId: "c1", messageId: "m2", bodyMd: "fixed", editedAt: "2026-02-01T00:00:00.000Z" },
      (rows) => [root(rows)?.bodyMd, root(rows)?.editedAt],
      ["fixed", "2026-02-01T00:00:00.000Z"],
    ],
    ["a deletion removes the message", { type: "message.deleted", conversationId: "c1", messageId: "m2" }, (rows) => seqs(rows), [1, 3]],
    [
      "a pin sets when and by whom",
      { type: "message.pinned", conversationId: "c1", messageId: "m2", pinnedAt: "2026-02-01T00:00:00.000Z", memberId: "m_ben" },
      (rows) => [root(rows)?.pinnedAt, root(rows)?.pinnedBy],
      ["2026-02-01T00:00:00.000Z", "m_ben"],
    ],
    [
      "an unpin clears both",
      { type: "message.pinned", conversationId: "c1", messageId: "m2", memberId: "m_ben" },
      (rows) => [root(rows)?.pinnedAt, root(rows)?.pinnedBy],
      [null, null],
    ],
    [
      "an event of another conversation changes nothing",
      { type: "message.new", conversationId: "c2", message: message(4, { conversationId: "c2" }) },
      (rows) => seqs(rows),
      [1, 2, 3],
    ],
    [
      "a new message whose attachments are not a list is dropped as malformed",
      { type: "message.new", conversationId: "c1", message: { ...message(4), attachmentsJson: { file: "x" } } },
      (rows) => seqs(rows),
      [1, 2, 3],
    ],
  ])("%s", async (_name, event, read, expected) => {
    const fixture = chatFixture();
    const view = await loadedList(fixture);
    await fixture.live(event);
    expect(read(view.result.current.list.messages)).toEqual(expected);
  });

  it.each([
    ["a deletion", { type: "message.deleted", conversationId: "c1", messageId: "m2" }],
    ["a pin", { type: "message.pinned", conversationId: "c1", messageId: "m2", pinnedAt: "T", memberId: "m_ben" }],
  ])("%s refetches the conversation's pins", async (_name, event) => {
    const fixture = chatFixture();
    await loadedList(fixture);
    await fixture.live(event);
    await waitFor(() => expect(fixture.api.callsTo("GET", "/conversations/c1/pins")).toHaveLength(2));
  });

  it("toggles a member's reaction without duplicating it", async () => {
    const fixture = chatFixture();
    const view = await loadedList(fixture);
    const toggle = (memberId: string, added: boolean) =>
      fixture.live({ type: "reaction.toggled", conversationId: "c1", messageId: "m2", memberId, emoji: "👍", added });
    await toggle("m_ben", true);
    await toggle("m_ben", true);
    await toggle("m_ada", true);
    expect(root(view.result.current.list.messages)?.reactions).toEqual([
      { emoji: "👍", memberId: "m_ben" },
      { emoji: "👍", memberId: "m_ada" },
    ]);
    await toggle("m_ben", false);
    expect(root(view.result.current.list.messages)?.reactions).toEqual([{ emoji: "👍", memberId: "m_ada" }]);
  });

  it("adds a thread reply to the thread's list only, and counts it on its root in the channel list", async () => {
    const fixture = chatFixture();
    const channel = await loadedList(fixture);
    const thread = await loadedList(fixture, "m2");
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(11, { id: "r11", parentId: "m2" }) });
    expect(seqs(channel.result.current.list.messages)).toEqual([1, 2, 3]);
    expect(root(channel.result.current.list.messages)?.replyCount).toBe(1);
    expect(thread.result.current.list.messages.map((row) => row.id)).toEqual(["r10", "r11"]);
  });
});

describe("one listener per list", () => {
  it("folds an event once however many views show the list, and leaves with the last view", async () => {
    const fixture = chatFixture();
    const first = await loadedList(fixture);
    const second = await loadedList(fixture);
    expect(fixture.bus.listeners.size).toBe(1);

    await fixture.live({ type: "message.new", conversationId: "c1", message: message(12, { id: "r12", parentId: "m2" }) });
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(4) });
    expect(root(first.result.current.list.messages)?.replyCount).toBe(1);
    expect(seqs(second.result.current.list.messages)).toEqual([1, 2, 3, 4]);

    first.unmount();
    expect(fixture.bus.listeners.size).toBe(1);
    second.unmount();
    expect(fixture.bus.listeners.size).toBe(0);
  });

  it("subscribes the conversation and refreshes the newest page when a cached list is shown again", async () => {
    const fixture = chatFixture();
    const first = await loadedList(fixture);
    first.unmount();
    expect(fixture.api.callsTo("GET", MESSAGES_PATH)).toHaveLength(1);
    await loadedList(fixture);
    await waitFor(() => expect(fixture.api.callsTo("GET", MESSAGES_PATH)).toHaveLength(2));
    expect(fixture.bus.subscriptions).toEqual(["c1", "c1"]);
  });
});

describe("events while a page loads", () => {
  it("keeps a live message that arrives while an older page is being fetched", async () => {
    const fixture = stateFixture();
    const older = deferred<MessagePage>();
    fixture.api.handle("GET", MESSAGES_PATH, (call) => (call.query.has("beforeSeq") ? older.promise : page(messages(51, 100), true)));
    const view = fixture.render(() => useMessages("c1"));
    await waitFor(() => expect(view.result.current.hasOlder).toBe(true));

    act(() => view.result.current.loadOlder());
    await waitFor(() => expect(view.result.current.isLoadingOlder).toBe(true));
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(101) });
    await settleInAct(() => older.resolve(page(messages(1, 50))));

    await waitFor(() => expect(view.result.current.isLoadingOlder).toBe(false));
    expect(seqs(view.result.current.messages)).toEqual(seqs(messages(1, 101)));
    expect(view.result.current.hasOlder).toBe(false);
  });

  it("asks for an older page once when asked twice before the loading flag is rendered", async () => {
    const fixture = stateFixture();
    const older = deferred<MessagePage>();
    fixture.api.handle("GET", MESSAGES_PATH, (call) => (call.query.has("beforeSeq") ? older.promise : page(messages(51, 100), true)));
    const view = fixture.render(() => useMessages("c1"));
    await waitFor(() => expect(view.result.current.hasOlder).toBe(true));

    const { loadOlder } = view.result.current;
    act(() => {
      loadOlder();
      loadOlder();
    });
    await settleInAct(() => older.resolve(page(messages(1, 50))));
    await waitFor(() => expect(view.result.current.isLoadingOlder).toBe(false));
    const olderCalls = fixture.api.callsTo("GET", MESSAGES_PATH).filter((call) => call.query.has("beforeSeq"));
    expect(olderCalls).toHaveLength(1);
    expect(seqs(view.result.current.messages)).toEqual(seqs(messages(1, 100)));
  });

  it("keeps a live message that arrives before the first page", async () => {
    const fixture = stateFixture();
    const first = deferred<MessagePage>();
    fixture.api.handle("GET", MESSAGES_PATH, () => first.promise);
    const view = fixture.render(() => useMessages("c1"));
    await waitFor(() => expect(fixture.bus.listeners.size).toBe(1));

    await fixture.live({ type: "message.new", conversationId: "c1", message: message(101) });
    expect(view.result.current.isLoading).toBe(true);
    await settleInAct(() => first.resolve(page(messages(51, 100), true)));

    await waitFor(() => expect(view.result.current.isLoading).toBe(false));
    expect(seqs(view.result.current.messages)).toEqual(seqs(messages(51, 101)));
    expect(view.result.current.hasOlder).toBe(true);
  });

  it("keeps a live message when the cancelled older-page fetch puts the pages from before it back", async () => {
    const fixture = stateFixture();
    fixture.api.handle("GET", MESSAGES_PATH, (call) =>
      call.query.has("beforeSeq") ? new Promise(() => undefined) : page(messages(51, 100), true),
    );
    const view = fixture.render(() => useMessages("c1"));
    await waitFor(() => expect(view.result.current.hasOlder).toBe(true));
    const query = fixture.client.getQueryCache().find({ queryKey: messagesKey("c1", null), exact: true });
    const beforeFetch = query?.state;

    act(() => view.result.current.loadOlder());
    await waitFor(() => expect(view.result.current.isLoadingOlder).toBe(true));
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(101) });
    // A cancelled fetch may restore the state from before it started.
    act(() => query?.setState({ ...beforeFetch!, fetchStatus: "idle" }));

    await waitFor(() => expect(view.result.current.isLoadingOlder).toBe(false));
    expect(seqs(view.result.current.messages)).toEqual(seqs(messages(51, 101)));
  });
});

describe("reply counts while the root list loads", () => {
  /** The root list m1..m3 loaded, then refetched with a reply that the test answers by hand. */
  async function refetching() {
    const fixture = stateFixture();
    const refetched = deferred<MessagePage>();
    let gets = 0;
    fixture.api.handle("GET", MESSAGES_PATH, () => (++gets === 1 ? page(messages(1, 3)) : refetched.promise));
    const view = fixture.render(() => useMessages("c1"));
    await waitFor(() => expect(view.result.current.messages).toHaveLength(3));
    let refetch!: Promise<unknown>;
    act(() => {
      refetch = fixture.client.refetchQueries({ queryKey: messagesKey("c1", null) });
    });
    await waitFor(() => expect(gets).toBe(2));
    expect(fixture.client.getQueryState(messagesKey("c1", null))?.fetchStatus).toBe("fetching");
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(11, { id: "r11", parentId: "m2" }) });
    expect(root(view.result.current.messages)?.replyCount).toBe(1);
    const cachedCount = () => root(flattenMessages(fixture.client.getQueryData<MessagesData>(messagesKey("c1", null))))?.replyCount;
    return { fixture, refetched, refetch, cachedCount };
  }

  it("keeps the server's count when the refetched page already counts the reply", async () => {
    const { refetched, refetch, cachedCount } = await refetching();
    await act(async () => {
      refetched.resolve(page([message(1), message(2, { replyCount: 1 }), message(3)]));
      await refetch;
    });
    expect(cachedCount()).toBe(1);
  });

  it("counts the reply once when the refetch is cancelled", async () => {
    const { fixture, cachedCount } = await refetching();
    await act(() => fixture.client.cancelQueries({ queryKey: messagesKey("c1", null) }));
    expect(cachedCount()).toBe(1);
  });
});
