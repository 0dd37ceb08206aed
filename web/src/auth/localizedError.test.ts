import { describe, expect, it } from "vitest";
import { localizedError } from "./localizedError.ts";

describe("localizedError", () => {
  it.each([
    ["rate_limited", "en", "Too many requests. Try again in a moment."],
    ["billing_unavailable", "ko", "Vorsanta 서버에 연결할 수 없어요. 잠시 후 다시 시도해 주세요."],
    ["", "en", "Something went wrong. Try again."],
    ["no_such_code", "ko", "문제가 생겼어요. 다시 시도해 주세요."],
    ["toString", "en", "Something went wrong. Try again."],
  ] as const)("%s in %s", (code, locale, text) => {
    expect(localizedError(code, locale)).toBe(text);
  });
});
