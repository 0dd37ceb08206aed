// @vitest-environment jsdom
import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { useConversations } from "./conversationHooks.ts";
import { messagesKey } from "./messagePages.ts";
import { refreshNewestPage, resyncCaches } from "./newestPage.ts";
import { useSendMessage } from "./sendMessage.ts";
import { deferred } from "./testing/fakeApi.ts";
import { conversation, listData, message, messages, page, seqs } from "./testing/fixtures.ts";
import { settleInAct, stateFixture } from "./testing/renderState.ts";
import type { Message, MessagePage, MessagesData } from "./types.ts";
import { useMessages } from "./useMessages.ts";

afterEach(cleanup);

function serverFixture() {
  const fixture = stateFixture();
  let newest: () => MessagePage | Promise<MessagePage> = () => page(messages(41, 90), true);
  fixture.api
    .handle("GET", "/conversations/c1/messages", () => newest())
    .handle("GET", "/conversations/c2/messages", () => page(messages(1, 2)))
    .handle("GET", "/conversations", () => ({ conversations: [conversation("c1"), conversation("c2")] }));
  const cached = (id = "c1") => fixture.client.getQueryData<MessagesData>(messagesKey(id, null));
  return { ...fixture, cached, serveNewest: (next: typeof newest) => (newest = next) };
}

describe("refreshNewestPage", () => {
  it("merges the newest page into the cached list", async () => {
    const fixture = serverFixture();
    fixture.client.setQueryData(messagesKey("c1", null), listData(page(messages(1, 50), true)));
    await refreshNewestPage(fixture.client, fixture.api.get, "c1", null);
    expect(seqs(fixture.cached()?.pages[0]?.messages ?? [])).toEqual(seqs(messages(1, 90)));
  });

  it("runs once at a time per list, and not at all for a list without pages", async () => {
    const fixture = serverFixture();
    const reply = deferred<MessagePage>();
    fixture.serveNewest(() => reply.promise);
    await refreshNewestPage(fixture.client, fixture.api.get, "c1", null);
    expect(fixture.api.calls).toHaveLength(0);

    fixture.client.setQueryData(messagesKey("c1", null), listData(page(messages(1, 50), true)));
    const first = refreshNewestPage(fixture.client, fixture.api.get, "c1", null);
    expect(refreshNewestPage(fixture.client, fixture.api.get, "c1", null)).toBe(first);
    reply.resolve(page(messages(41, 90), true));
    await first;
    expect(fixture.api.calls).toHaveLength(1);
  });

  it("leaves the list as it was when the request fails", async () => {
    const fixture = serverFixture();
    const before = listData(page(messages(1, 50), true));
    fixture.client.setQueryData(messagesKey("c1", null), before);
    fixture.serveNewest(() => {
      throw new ApiError(502, {});
    });
    await refreshNewestPage(fixture.client, fixture.api.get, "c1", null);
    expect(fixture.cached()).toBe(before);
  });
});

describe("resyncCaches", () => {
  it("refetches other queries, fetches one newest page per shown list and none for a list not shown", async () => {
    const fixture = serverFixture();
    fixture.serveNewest(() => page(messages(1, 50), true));
    const shown = fixture.render(() => ({ list: useMessages("c1"), conversations: useConversations() }));
    const hidden = fixture.render(() => useMessages("c2"));
    await waitFor(() => expect(shown.result.current.list.messages).toHaveLength(50));
    await waitFor(() => expect(hidden.result.current.messages).toHaveLength(2));
    hidden.unmount();
    const callsBefore = fixture.api.calls.length;

    fixture.serveNewest(() => page(messages(31, 80), true));
    await act(() => resyncCaches(fixture.client, fixture.api.get));

    const calls = fixture.api.calls.slice(callsBefore).map((call) => `${call.path}?${call.query.toString()}`);
    expect(calls.sort()).toEqual(["/conversations/c1/messages?limit=50", "/conversations?"]);
    await waitFor(() => expect(seqs(shown.result.current.list.messages)).toEqual(seqs(messages(1, 80))));
  });

  it("keeps an optimistic row through a resync until its send completes", async () => {
    const fixture = serverFixture();
    const sent = deferred<{ message: Message }>();
    fixture.api.handle("POST", "/conversations/c1/messages", () => sent.promise);
    const view = fixture.render(() => ({ list: useMessages("c1"), send: useSendMessage("c1") }));
    await waitFor(() => expect(view.result.current.list.messages).toHaveLength(50));
    act(() => view.result.current.send.mutate({ bodyMd: "pending" }));
    await waitFor(() => expect(view.result.current.list.messages).toHaveLength(51));

    fixture.serveNewest(() => page(messages(42, 91), true));
    await act(() => resyncCaches(fixture.client, fixture.api.get));
    await waitFor(() => expect(view.result.current.list.messages.at(-2)?.seq).toBe(91));
    expect(view.result.current.list.messages.at(-1)?.id).toMatch(/^tmp_/);

    await settleInAct(() => sent.resolve({ message: message(92) }));
    await waitFor(() => expect(view.result.current.list.messages.at(-1)?.seq).toBe(92));
    expect(view.result.current.list.messages.filter((row) => row.id.startsWith("tmp_"))).toEqual([]);
  });
});
