// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { loadDraft, saveDraft } from "./drafts.ts";
import { boxAfterSend, canSend, clearSentDraft, runSend, uploadErrorOf, type SendRequest } from "./sendFlow.ts";

function request(overrides: Partial<SendRequest<string>> = {}) {
  const sent: [string, string[]][] = [];
  const req: SendRequest<string> = {
    inFlight: { current: false },
    text: "  hello  ",
    attachments: ["a1"],
    scope: "c1",
    currentScope: () => "c1",
    onSend: (text, attachments) => {
      sent.push([text, attachments]);
      return Promise.resolve();
    },
    ...overrides,
  };
  return { req, sent };
}

describe("runSend", () => {
  it("sends the trimmed text with the attachments", async () => {
    const { req, sent } = request();
    expect(await runSend(req)).toEqual({ kind: "sent" });
    expect(sent).toEqual([["hello", ["a1"]]]);
    expect(req.inFlight.current).toBe(false);
  });

  it.each([
    ["empty text", ""],
    ["blank text", " \n\t "],
  ])("%s with attachments is not sent", async (_case, text) => {
    const { req, sent } = request({ text });
    expect(await runSend(req)).toEqual({ kind: "skipped" });
    expect(sent).toEqual([]);
  });

  it("Enter twice before the first send ends sends once", async () => {
    const gate = deferred<undefined>();
    const inFlight = { current: false };
    let calls = 0;
    const onSend = () => {
      calls++;
      return gate.promise;
    };
    const first = runSend(request({ inFlight, onSend }).req);
    const second = runSend(request({ inFlight, onSend }).req);
    expect(await second).toEqual({ kind: "skipped" });
    gate.resolve(undefined);
    expect(await first).toEqual({ kind: "sent" });
    expect(calls).toBe(1);
  });

  it("a failure is returned and the guard released", async () => {
    const error = new ApiError(500, {});
    const { req } = request({ onSend: () => Promise.reject(error) });
    expect(await runSend(req)).toEqual({ kind: "failed", error });
    expect(req.inFlight.current).toBe(false);
  });

  it("a scope change during the send names the old scope", async () => {
    let scope = "c1";
    const { req } = request({
      currentScope: () => scope,
      onSend: () => {
        scope = "c2";
        return Promise.resolve();
      },
    });
    expect(await runSend(req)).toEqual({ kind: "sent-elsewhere", scope: "c1" });
  });
});

describe("boxAfterSend", () => {
  const sentFile = { key: "a1" };
  const laterFile = { key: "a2" };
  const sent = { text: "  hello ", attachments: [sentFile] };

  it.each([
    ["nothing changed", { text: "  hello ", attachments: [sentFile] }, { text: "", attachments: [] }],
    ["more typed", { text: "  hello again", attachments: [sentFile] }, { text: "  hello again", attachments: [] }],
    ["the box emptied", { text: "", attachments: [sentFile] }, { text: "", attachments: [] }],
    ["a file attached", { text: "  hello ", attachments: [sentFile, laterFile] }, { text: "", attachments: [laterFile] }],
    ["the sent file removed", { text: "new", attachments: [laterFile] }, { text: "new", attachments: [laterFile] }],
  ])("%s", (_case, current, expected) => expect(boxAfterSend(sent, current)).toEqual(expected));
});

describe("clearSentDraft", () => {
  afterEach(() => localStorage.clear());

  it.each([
    ["still the sent text", "hello", null],
    ["more typed since", "hello and more", "hello and more"],
  ])("a draft %s", (_case, draft, left) => {
    saveDraft("c1", draft);
    clearSentDraft("c1", "hello");
    expect(loadDraft("c1")?.body ?? null).toBe(left);
  });
});

describe("canSend", () => {
  it.each([
    ["text", "hi", false, true],
    ["blank", "  ", false, false],
    ["sending", "hi", true, false],
  ])("%s", (_case, text, sending, expected) => expect(canSend(text, sending)).toBe(expected));
});

describe("uploadErrorOf", () => {
  it.each([
    ["quota", new ApiError(413, { error: "storage_quota_exceeded" }), "storage_quota_exceeded"],
    ["other server code", new ApiError(400, { error: "file_too_large" }), "upload_failed"],
    ["network", new TypeError("Failed to fetch"), "upload_failed"],
  ])("%s", (_case, error, expected) => expect(uploadErrorOf(error)).toBe(expected));
});
