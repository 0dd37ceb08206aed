import { describe, expect, it } from "vitest";
import {
  COMPOSER_START,
  nextComposer,
  notSentText,
  uploadErrorShown,
  type ComposerEvent,
  type ComposerState,
  type SendState,
  type UploadState,
} from "./composerState.ts";

const IDLE_UPLOAD: UploadState = { phase: "idle" };
const at = (send: SendState, upload: UploadState = IDLE_UPLOAD): ComposerState => ({ send, upload });

const idle = at({ phase: "idle" });
const editing = at({ phase: "editing" });
const sending = at({ phase: "sending" });
const failed = at({ phase: "failed", reason: "Message not sent. Offline." });
const uploading = at({ phase: "idle" }, { phase: "uploading" });
const refusedUpload = at({ phase: "editing" }, { phase: "failed", error: "storage_quota_exceeded" });

describe("the composer's states", () => {
  it.each<[string, ComposerState, ComposerEvent, ComposerState]>([
    ["typing fills an empty box", idle, { type: "edited", text: "hi" }, editing],
    ["white space alone is nothing to send", idle, { type: "edited", text: "  \n" }, idle],
    ["clearing the box", editing, { type: "edited", text: "" }, idle],
    ["a send starts", editing, { type: "send" }, sending],
    ["typing during a send", sending, { type: "edited", text: "more" }, sending],
    ["a send went through, the box emptied", sending, { type: "sent", text: "" }, idle],
    ["a send went through, with more typed meanwhile", sending, { type: "sent", text: "more" }, editing],
    ["a send failed", sending, { type: "notSent", reason: "Message not sent. Offline." }, failed],
    ["an edit clears the failure", failed, { type: "edited", text: "hi again" }, editing],
    ["another draft clears the failure", failed, { type: "edited", text: "" }, idle],
    ["a send again clears the failure", failed, { type: "send" }, sending],
    ["an upload starts", idle, { type: "upload" }, uploading],
    ["an upload starts again after a refusal", refusedUpload, { type: "upload" }, at({ phase: "editing" }, { phase: "uploading" })],
    ["an upload ends", uploading, { type: "uploaded" }, idle],
    [
      "an upload is refused",
      at({ phase: "editing" }, { phase: "uploading" }),
      { type: "uploadFailed", error: "storage_quota_exceeded" },
      refusedUpload,
    ],
    [
      "a send during an upload",
      at({ phase: "editing" }, { phase: "uploading" }),
      { type: "send" },
      at({ phase: "sending" }, { phase: "uploading" }),
    ],
    ["an upload that ends during a send", at({ phase: "sending" }, { phase: "uploading" }), { type: "uploaded" }, sending],
    [
      "typing keeps the upload's refusal",
      refusedUpload,
      { type: "edited", text: "" },
      at({ phase: "idle" }, { phase: "failed", error: "storage_quota_exceeded" }),
    ],
  ])("%s", (_case, state, event, next) => {
    expect(nextComposer(state, event)).toEqual(next);
  });

  it.each<[string, ComposerState, ComposerEvent]>([
    ["a send's end without a send", editing, { type: "sent", text: "" }],
    ["a failure without a send", idle, { type: "notSent", reason: "Message not sent." }],
    ["a failure told twice", failed, { type: "notSent", reason: "Message not sent. Again." }],
    ["an upload's end without an upload", refusedUpload, { type: "uploaded" }],
    ["an upload's refusal without an upload", idle, { type: "uploadFailed", error: "upload_failed" }],
  ])("%s changes nothing", (_case, state, event) => {
    expect(nextComposer(state, event)).toBe(state);
  });

  it.each<[ComposerState, string | null, string]>([
    [COMPOSER_START, null, ""],
    [sending, null, ""],
    [failed, "Message not sent. Offline.", ""],
    [refusedUpload, null, "storage_quota_exceeded"],
    [uploading, null, ""],
  ])("%o shows the failure %j and the upload error %j", (state, notSent, uploadError) => {
    expect([notSentText(state), uploadErrorShown(state)]).toEqual([notSent, uploadError]);
  });
});
