import { describe, expect, it } from "vitest";
import { fileUrl } from "./fileUrl.ts";

const absolute = (path: string) => `https://chat.example${path}`;

describe("fileUrl", () => {
  it.each([
    ["token mode with a token", { mode: "token", token: "t/1", absolute }, "/files/a.png", "https://chat.example/files/a.png?ft=t%2F1"],
    ["a query already present", { mode: "token", token: "t", absolute }, "/files/a?size=2", "https://chat.example/files/a?size=2&ft=t"],
    ["token mode without a token", { mode: "token", token: null, absolute }, "/files/a.png", "https://chat.example/files/a.png"],
    ["cookie mode", { mode: "cookie", token: "t", absolute }, "/files/a.png", "https://chat.example/files/a.png"],
    ["an empty path", { mode: "token", token: "t", absolute }, "", ""],
  ] as const)("%s", (_, options, path, expected) => {
    expect(fileUrl(path, options)).toBe(expected);
  });
});
