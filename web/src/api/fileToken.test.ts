import { describe, expect, it } from "vitest";
import { withFileToken } from "./fileToken.ts";

const onServer = (url: string) => `https://host${url}`;

describe("withFileToken", () => {
  it.each([
    ["/files/a?x=1", "token", "tok", "https://host/files/a?x=1&ft=tok"],
    ["/files/a.png", "token", "tok", "https://host/files/a.png?ft=tok"],
    ["/files/a.png", "token", "a+b/c=", "https://host/files/a.png?ft=a%2Bb%2Fc%3D"],
    ["/files/a.png", "token", null, "https://host/files/a.png"],
    ["/files/a.png", "cookie", "tok", "https://host/files/a.png"],
    ["/files/a?x=1", "cookie", "tok", "https://host/files/a?x=1"],
    ["", "token", "tok", ""],
  ] as const)("%s in %s mode with token %j gives %s", (url, mode, token, expected) => {
    expect(withFileToken(url, { mode, token, absolute: onServer })).toBe(expected);
  });
});
