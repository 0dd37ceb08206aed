// @vitest-environment jsdom
import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { useSendMessage } from "./sendMessage.ts";
import { deferred, type ApiCall } from "./testing/fakeApi.ts";
import { message, messages, page, seqs } from "./testing/fixtures.ts";
import { settleInAct, stateFixture } from "./testing/renderState.ts";
import type { Message, MessagePage } from "./types.ts";
import { useMessages } from "./useMessages.ts";

afterEach(cleanup);

const MESSAGES_PATH = "/conversations/c1/messages";

/** A chat view on c1 (or one of its threads) whose first page and sends the test answers by hand. */
function sendFixture(parentId: string | null = null) {
  const fixture = stateFixture();
  const firstPage = deferred<MessagePage>();
  const sent = deferred<{ message: Message }>();
  const posts: ApiCall[] = [];
  fixture.api
    .handle("GET", MESSAGES_PATH, () => firstPage.promise)
    .handle("POST", MESSAGES_PATH, (call) => {
      posts.push(call);
      return sent.promise;
    });
  const view = fixture.render(() => ({ list: useMessages("c1", parentId), send: useSendMessage("c1", parentId) }));
  const rows = () => view.result.current.list.messages;
  const send = (bodyMd: string, attachments?: unknown[]) => {
    let result!: Promise<unknown>;
    act(() => {
      result = view.result.current.send.mutateAsync(attachments === undefined ? { bodyMd } : { bodyMd, attachments });
      // The composer awaits the send; a failure comes back to it.
      result.catch(() => undefined);
    });
    return result;
  };
  const loadFirstPage = async (reply: MessagePage) => {
    await settleInAct(() => firstPage.resolve(reply));
    await waitFor(() => expect(view.result.current.list.isLoading).toBe(false));
  };
  return { ...fixture, view, rows, send, sent, posts, loadFirstPage };
}

describe("optimistic send", () => {
  it("shows the row at once and replaces it by the server's message", async () => {
    const chat = sendFixture();
    await chat.loadFirstPage(page(messages(1, 3)));
    const attachment = { id: "f1", name: "a.png" };
    const result = chat.send("hello", [attachment]);

    await waitFor(() => expect(chat.rows()).toHaveLength(4));
    expect(chat.rows()[3]).toMatchObject({
      conversationId: "c1",
      memberId: "me",
      parentId: null,
      bodyMd: "hello",
      attachmentsJson: [attachment],
      mentions: [],
      reactions: [],
      replyCount: 0,
    });
    expect(chat.rows()[3]?.id).toMatch(/^tmp_[0-9a-z]+$/);
    expect(chat.rows()[3]).not.toHaveProperty("seq");
    expect(chat.posts.map((call) => call.body)).toEqual([{ bodyMd: "hello", attachments: [attachment] }]);

    await settleInAct(() => chat.sent.resolve({ message: message(4, { bodyMd: "hello" }) }));
    await result;
    await waitFor(() => expect(seqs(chat.rows())).toEqual([1, 2, 3, 4]));
  });

  it("sends a thread reply with its root and shows it in the thread's list", async () => {
    const chat = sendFixture("m2");
    await chat.loadFirstPage(page([]));
    void chat.send("in thread");
    await waitFor(() => expect(chat.rows()).toHaveLength(1));
    expect(chat.rows()[0]?.parentId).toBe("m2");
    expect(chat.posts.map((call) => call.body)).toEqual([{ bodyMd: "in thread", parentId: "m2" }]);
  });

  it("removes the row when the send fails, and hands the failure to the caller", async () => {
    const chat = sendFixture();
    await chat.loadFirstPage(page(messages(1, 3)));
    const result = chat.send("lost");
    await waitFor(() => expect(chat.rows()).toHaveLength(4));

    await settleInAct(() => chat.sent.reject(new ApiError(500, { error: "server_down" })));
    await expect(result).rejects.toThrow("server_down");
    await waitFor(() => expect(seqs(chat.rows())).toEqual([1, 2, 3]));
  });

  it("shows one row when the live channel delivered the message before the send returned", async () => {
    const chat = sendFixture();
    await chat.loadFirstPage(page(messages(1, 3)));
    const result = chat.send("hello");
    await waitFor(() => expect(chat.rows()).toHaveLength(4));

    await chat.live({ type: "message.new", conversationId: "c1", message: message(4) });
    await settleInAct(() => chat.sent.resolve({ message: message(4) }));
    await result;
    await waitFor(() => expect(seqs(chat.rows())).toEqual([1, 2, 3, 4]));
  });
});

describe("sending before the first page has arrived", () => {
  it.each([
    ["the page arrives first, without the message", "page first", messages(51, 100)],
    ["the send returns first, the page holds the message", "send first", messages(51, 101)],
  ])("%s: the history is kept and the message shows once", async (_name, order, pageRows) => {
    const chat = sendFixture();
    await waitFor(() => expect(chat.api.callsTo("GET", MESSAGES_PATH)).toHaveLength(1));
    const result = chat.send("early");

    // No page is made up for the row: the list keeps loading, its fetch keeps running.
    await waitFor(() => expect(chat.posts).toHaveLength(1));
    expect(chat.view.result.current.list.isLoading).toBe(true);
    expect(chat.client.getQueryState(["messages", "c1", "root"])?.fetchStatus).toBe("fetching");

    if (order === "page first") {
      await chat.loadFirstPage(page(pageRows, true));
      expect(seqs(chat.rows()).slice(0, -1)).toEqual(seqs(messages(51, 100)));
      expect(chat.rows().at(-1)?.id).toMatch(/^tmp_/);
      await settleInAct(() => chat.sent.resolve({ message: message(101) }));
    } else {
      await settleInAct(() => chat.sent.resolve({ message: message(101) }));
      await result;
      await chat.loadFirstPage(page(pageRows, true));
    }
    await result;
    await waitFor(() => expect(seqs(chat.rows())).toEqual(seqs(messages(51, 101))));
    expect(chat.view.result.current.list.hasOlder).toBe(true);
    expect(chat.api.callsTo("GET", MESSAGES_PATH)).toHaveLength(1);
  });

  it("a failed early send leaves just the history", async () => {
    const chat = sendFixture();
    await waitFor(() => expect(chat.api.callsTo("GET", MESSAGES_PATH)).toHaveLength(1));
    const result = chat.send("early");
    await waitFor(() => expect(chat.posts).toHaveLength(1));
    await settleInAct(() => chat.sent.reject(new ApiError(502, {})));
    await expect(result).rejects.toThrow("http_502");

    await chat.loadFirstPage(page(messages(51, 100), true));
    expect(seqs(chat.rows())).toEqual(seqs(messages(51, 100)));
  });
});

describe("sending while an older page loads", () => {
  it("keeps a message that arrived live during the cancelled older-page fetch", async () => {
    const fixture = stateFixture();
    const olderPage = deferred<MessagePage>();
    fixture.api
      .handle("GET", MESSAGES_PATH, (call) => (call.query.has("beforeSeq") ? olderPage.promise : page(messages(51, 100), true)))
      .handle("POST", MESSAGES_PATH, () => new Promise(() => undefined));
    const view = fixture.render(() => ({ list: useMessages("c1", null), send: useSendMessage("c1", null) }));
    const rows = () => view.result.current.list.messages;
    await waitFor(() => expect(seqs(rows())).toEqual(seqs(messages(51, 100))));

    act(() => view.result.current.list.loadOlder());
    await waitFor(() => expect(view.result.current.list.isLoadingOlder).toBe(true));
    await fixture.live({ type: "message.new", conversationId: "c1", message: message(101) });
    await waitFor(() => expect(rows().at(-1)?.id).toBe("m101"));

    act(() => {
      view.result.current.send.mutateAsync({ bodyMd: "hello" }).catch(() => undefined);
    });
    await waitFor(() => expect(rows().at(-1)?.id).toMatch(/^tmp_/));
    expect(
      rows()
        .map((row) => row.id)
        .slice(-2, -1),
    ).toEqual(["m101"]);
    expect(view.result.current.list.isLoadingOlder).toBe(false);
  });
});
