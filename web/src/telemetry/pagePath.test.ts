import { describe, expect, it } from "vitest";
import { reportablePagePath } from "./pagePath";

describe("reportablePagePath", () => {
  it.each([
    ["/c/c_general", "/c/c_general"],
    ["/board?task=t1#x", "/board"],
    ["/invite/abcDEF123", "/invite/<redacted>"],
    ["/invite/abc?x=1", "/invite/<redacted>"],
    ["/invite/a%2Fb/more", "/invite/<redacted>/more"],
    ["/invite/", "/invite/<redacted>"],
    ["/invitex/abc", "/invitex/abc"],
    ["", ""],
  ])("%j is reported as %j", (path, reported) => {
    expect(reportablePagePath(path)).toBe(reported);
  });
});
