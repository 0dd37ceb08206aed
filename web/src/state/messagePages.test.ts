import { describe, expect, it } from "vitest";
import { appendMessage, flattenMessages, loadedMessages, olderInFront } from "./messageEdits.ts";
import { fetchMessagesPage, olderPageParam } from "./messagePages.ts";
import { FakeApi } from "./testing/fakeApi.ts";
import { listData, message, messages, page, withoutSeq } from "./testing/fixtures.ts";
import type { MessagePage, MessagePageParam, MessagesData } from "./types.ts";

describe("fetchMessagesPage", () => {
  it.each<[string, string | null, MessagePageParam, string]>([
    ["the newest root page", null, null, "limit=50"],
    ["a thread's newest page", "m1", null, "parent_id=m1&limit=50"],
    ["an older page by seq", null, { seq: 51 }, "limit=50&beforeSeq=51"],
    ["an older thread page by time", "m1", { ts: "2026-01-01T00:00:00.000Z" }, "parent_id=m1&limit=50&before=2026-01-01T00%3A00%3A00.000Z"],
  ])("asks for %s with the parameters in order", async (_name, parentId, pageParam, query) => {
    const api = new FakeApi().handle("GET", "/conversations/c%2F1/messages", () => page([]));
    await fetchMessagesPage(api.get, "c/1", parentId, pageParam);
    expect(api.calls.map((call) => `${call.path}?${call.query.toString()}`)).toEqual([`/conversations/c%2F1/messages?${query}`]);
  });
});

describe("olderPageParam", () => {
  it.each([
    ["no older messages", page([message(5)], false), null],
    ["an oldest message with a seq", page([message(5), message(6)], true), { seq: 5 }],
    ["a seq of 0", page([message(0, { seq: 0, ts: "T" })], true), { ts: "T" }],
    ["a seq that is not an integer", page([message(1, { seq: 1.5, ts: "T" })], true), { ts: "T" }],
    ["neither seq nor time", page([withoutSeq(message(1, { ts: null }))], true), null],
    ["an empty page", page([], true), null],
  ])("%s", (_name, oldest, param) => {
    expect(olderPageParam(oldest)).toEqual(param);
  });
});

describe("appendMessage", () => {
  it("adds to the newest page and leaves a message already loaded anywhere as it is", () => {
    const data = listData(page([message(1)], true), page([message(2)]));
    const appended = appendMessage(data, message(3));
    expect(appended.pages[1]?.messages.map((row) => row.seq)).toEqual([2, 3]);
    expect(appendMessage(appended, message(1, { bodyMd: "again" }))).toBe(appended);
  });

  it("makes a single page without cached pages", () => {
    expect(appendMessage(undefined, message(1))).toEqual(listData(page([message(1)])));
  });
});

describe("loadedMessages", () => {
  const newest = page(messages(101, 150));
  const older = page(messages(51, 100), true);
  const oldest = page(messages(1, 50), true);
  const empty = page([], true);
  const edited = page(
    messages(51, 100).map((row) => (row.seq === 51 ? { ...row, bodyMd: "edited" } : row)),
    true,
  );
  const appended = page(messages(101, 151));
  // Each case: the pages as the list holds them one after the other, oldest page first.
  it.each<[string, MessagePage[][]]>([
    ["an older page, then another, put in front", [[newest], [older, newest], [oldest, older, newest]]],
    ["two older pages put in front at once", [[newest], [oldest, older, newest]]],
    [
      "an older page with no messages in front",
      [
        [older, newest],
        [empty, older, newest],
        [oldest, empty, older, newest],
      ],
    ],
    ["a message appended to the newest page after older ones came", [[newest], [older, newest], [older, page(appended.messages)]]],
    [
      "a message edited in an older page",
      [
        [older, newest],
        [edited, newest],
        [oldest, edited, newest],
      ],
    ],
    ["the pages replaced by a single newest page", [[oldest, older, newest], [appended]]],
    ["no pages", [[newest], []]],
  ])("%s: the same rows as the whole list flattened, at every step and every seam", (_name, steps) => {
    for (const pages of steps) {
      const data = listData(...pages);
      expect(loadedMessages(data)).toEqual(flattenMessages(data));
    }
  });

  it("reads only the pages put in front and keeps the earlier rows as they were", () => {
    const reads = { older: 0 };
    const counted = { hasMore: true } as MessagePage;
    const rows = messages(51, 100);
    Object.defineProperty(counted, "messages", {
      get: () => {
        reads.older += 1;
        return rows;
      },
    });
    const before = loadedMessages(listData(counted, newest));
    expect(reads.older).toBe(1);
    const after = loadedMessages(listData(oldest, counted, newest));
    expect(reads.older).toBe(1);
    expect(after.map((row) => row.seq)).toEqual(messages(1, 150).map((row) => row.seq));
    expect(olderInFront(after)).toEqual({ base: before, added: 50 });
    expect(after.slice(50).every((row, index) => row === before[index])).toBe(true);
  });

  it("answers the same rows for the same pages, and says nothing of rows it made from scratch", () => {
    const data: MessagesData = listData(older, newest);
    expect(loadedMessages({ pages: data.pages })).toBe(loadedMessages(data));
    expect(olderInFront(loadedMessages(listData(edited, page(appended.messages))))).toBeUndefined();
  });
});
