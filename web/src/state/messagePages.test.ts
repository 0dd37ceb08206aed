import { describe, expect, it } from "vitest";
import { appendMessage } from "./messageEdits.ts";
import { fetchMessagesPage, olderPageParam } from "./messagePages.ts";
import { FakeApi } from "./testing/fakeApi.ts";
import { listData, message, page, withoutSeq } from "./testing/fixtures.ts";
import type { MessagePageParam } from "./types.ts";

describe("fetchMessagesPage", () => {
  it.each<[string, string | null, MessagePageParam, string]>([
    ["the newest root page", null, null, "limit=50"],
    ["a thread's newest page", "m1", null, "parent_id=m1&limit=50"],
    ["an older page by seq", null, { seq: 51 }, "limit=50&beforeSeq=51"],
    ["an older thread page by time", "m1", { ts: "2026-01-01T00:00:00.000Z" }, "parent_id=m1&limit=50&before=2026-01-01T00%3A00%3A00.000Z"],
  ])("asks for %s with the parameters in order", async (_name, parentId, pageParam, query) => {
    const api = new FakeApi().handle("GET", "/conversations/c%2F1/messages", () => page([]));
    await fetchMessagesPage(api.get, "c/1", parentId, pageParam);
    expect(api.calls.map((call) => `${call.path}?${call.query.toString()}`)).toEqual([
      `/conversations/c%2F1/messages?${query}`,
    ]);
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
