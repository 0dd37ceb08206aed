import { describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { errorText, moderationError, statusErrorText } from "./errorTexts.ts";

describe("errorText", () => {
  it.each([
    [null, "Something went wrong."],
    [undefined, "Something went wrong."],
    [new ApiError(409, { error: "handle_in_use" }), "That handle is taken. Pick another."],
    ["invalid_credentials", "Wrong email or password."],
    [new ApiError(502, "<html>"), "Server error (502). Try again."],
    [new ApiError(429, {}), "Server error (429). Try again."],
    [new ApiError(400, { error: "brand_new_code" }), "Something went wrong. Try again."],
    [new Error("constructor"), "Something went wrong. Try again."],
    [new TypeError("Failed to fetch"), "Something went wrong. Try again."],
  ])("%s → %s", (error, sentence) => {
    expect(errorText(error)).toBe(sentence);
  });

  it("names an example address with port 3200 and /v1 for the FreeLLMAPI code", () => {
    expect(errorText("freeapi_base_url_required")).toMatch(/FreeLLMAPI.*base URL.*\(.*:3200\/v1.*\)/);
  });
});

describe("moderationError", () => {
  it.each([
    [new ApiError(400, { error: "cannot_report_self" }), "You can't report yourself."],
    [new ApiError(400, { error: "cannot_block_self" }), "You can't block yourself."],
    [new ApiError(404, { error: "not_found" }), "That is no longer there."],
    [new ApiError(400, { error: "invalid_report" }), "Pick a reason, and keep the note under 500 characters."],
    [new ApiError(400, { error: "invalid_action" }), "That action doesn't apply to this report."],
    [new ApiError(409, { error: "already_resolved" }), "Someone already handled this report."],
    [new ApiError(403, { error: "admin_only" }), "Only team admins can do that."],
    [new ApiError(429, {}), "Too many attempts. Try again in a little while."],
    [new ApiError(502, {}), "Something went wrong. Try again."],
    ["hasOwnProperty", "Something went wrong. Try again."],
  ])("%s → %s", (error, sentence) => {
    expect(moderationError(error)).toBe(sentence);
  });
});

describe("statusErrorText", () => {
  it.each([
    ["invalid_status", "That status can't be saved — use up to 100 characters of text (no line breaks) and one emoji with no spaces."],
    ["invalid_status_expiry", "Pick a time in the future, no more than a year ahead."],
    ["invalid_avatar", "Use a PNG, JPEG, WebP or GIF up to 2 MB."],
    ["file_too_large", "Use a PNG, JPEG, WebP or GIF up to 2 MB."],
    ["no_file", "Choose a photo first."],
    ["http_500", "Couldn't save that. Please try again."],
  ])("the error %s reads as its sentence", (code, sentence) => {
    expect(statusErrorText(code)).toBe(sentence);
  });
});
