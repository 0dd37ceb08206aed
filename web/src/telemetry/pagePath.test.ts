import { describe, expect, it } from "vitest";
import { reportablePagePath } from "./pagePath.ts";

describe("reportablePagePath", () => {
  it.each([
    ["/c/c_general", "/c/c_general"],
    ["/board?task=t1#x", "/board"],
    ["/invite/abcDEF123", "/invite/<redacted>"],
    ["/invite/abc?x=1", "/invite/<redacted>"],
    ["/invite/a%2Fb/more", "/invite/<redacted>/more"],
    ["/invite/", "/invite/<redacted>"],
    ["/invitex/abc", "/invitex/abc"],
    ["/invite", "/invite"],
    ["", ""],
    // The router matches routes case-insensitively on the decoded path.
    ["/INVITE/abcDEF123", "/INVITE/<redacted>"],
    ["/Invite/abc/", "/Invite/<redacted>/"],
    ["/%69nvite/abcDEF123", "/%69nvite/<redacted>"],
    ["/%49NVITE/abc#x", "/%49NVITE/<redacted>"],
    // A path the router cannot decode is matched as it stands.
    ["/INVITE/abc%E0", "/INVITE/<redacted>"],
  ])("%j is reported as %j", (path, reported) => {
    expect(reportablePagePath(path)).toBe(reported);
  });
});
