import { describe, expect, it } from "vitest";
import { apiPath, pathSegment } from "./apiPath.ts";

describe("apiPath", () => {
  it.each([
    ["../admin", "/conversations/..%2Fadmin/messages"],
    ["a/b", "/conversations/a%2Fb/messages"],
    ["?x", "/conversations/%3Fx/messages"],
    ["#y", "/conversations/%23y/messages"],
    ["%2E%2E", "/conversations/%252E%252E/messages"],
    ["c 1", "/conversations/c%201/messages"],
    [42, "/conversations/42/messages"],
  ])("keeps %j inside its one segment", (id, expected) => {
    const path = apiPath`/conversations/${id}/messages`;
    expect(path).toBe(expected);
    expect(new URL(`https://host/api${path}`).pathname).toBe(`/api${expected}`);
  });

  it.each(["..", ".", ""])("refuses the segment %j, which would change the endpoint", (id) => {
    expect(() => apiPath`/conversations/${id}/messages`).toThrow(RangeError);
    expect(() => pathSegment(id)).toThrow("invalid_path_segment");
  });

  it("encodes every interpolated value", () => {
    expect(apiPath`/w/${"a/b"}/c/${"d?e"}`).toBe("/w/a%2Fb/c/d%3Fe");
    expect(apiPath`/me`).toBe("/me");
  });
});
