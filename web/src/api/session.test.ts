import { describe, expect, it } from "vitest";
import { SHELL_GLOBAL } from "./shellGlobal.ts";
import { sessionMode } from "./session.ts";

const insideShell = { [SHELL_GLOBAL]: { invoke: () => undefined } };
const browser = {};

describe("sessionMode", () => {
  it.each([
    [undefined, insideShell, "token"],
    [undefined, browser, "cookie"],
    [" Cookie ", insideShell, "cookie"],
    ["TOKEN", browser, "token"],
    ["bearer", insideShell, "token"],
    ["bearer", browser, "cookie"],
    [undefined, { [SHELL_GLOBAL]: undefined }, "cookie"],
  ])("setting %j on %o gives %s", (setting, global, expected) => {
    expect(sessionMode({ setting, global })).toBe(expected);
  });

  it("is cookie on this test page, which has no shell global", () => {
    expect(sessionMode()).toBe("cookie");
  });
});
