import { describe, expect, it, vi } from "vitest";
import { createCrashReporter, type CrashErrorType, type CrashReport } from "./crashReporter.ts";

function setup(overrides: { pathname?: () => string; post?: (a: string, b: string) => void } = {}) {
  let base = "/api";
  const post = vi.fn(overrides.post ?? ((_address: string, _body: string) => undefined));
  const reporter = createCrashReporter({
    appVersion: "web",
    endpoint: () => `${base}/telemetry/crash`,
    post,
    pathname: overrides.pathname ?? (() => "/c/abc"),
    os: "Linux x86_64",
    shell: true,
  });
  const bodies = (): CrashReport[] => post.mock.calls.map(([, body]) => JSON.parse(body) as CrashReport);
  return { reporter, post, bodies, setBase: (next: string) => (base = next) };
}

type Call = [CrashErrorType, unknown, unknown, unknown];

describe("createCrashReporter filtering", () => {
  it.each<[string, Call[], number]>([
    [
      "the same error twice once",
      [
        ["error", "TypeError", "x is undefined", "at f"],
        ["error", "TypeError", "x is undefined", "at f"],
      ],
      1,
    ],
    [
      "the same message with another type twice",
      [
        ["error", "E", "boom", ""],
        ["unhandledrejection", "E", "boom", ""],
      ],
      2,
    ],
    [
      "errors whose stacks differ after 200 characters once",
      [
        ["error", "E", "a", "s".repeat(200) + "1"],
        ["error", "E", "b", "s".repeat(200) + "2"],
      ],
      1,
    ],
    [
      "messages differing after 200 characters, without a stack, once",
      [
        ["error", "E", "m".repeat(200) + "1", ""],
        ["error", "E", "m".repeat(200) + "2", ""],
      ],
      1,
    ],
    ["a report with only a stack", [["error", 1, null, "at f"]], 1],
    ["nothing when name, message and stack are empty or not text", [["error", "", undefined, 42]], 0],
    [
      "ResizeObserver loop in any letter case never",
      [
        ["error", "E", "ResizeObserver loop limit exceeded", ""],
        ["error", "E", "resizeobserver LOOP completed", ""],
      ],
      0,
    ],
    [
      "Script error with or without its full stop never",
      [
        ["error", "E", "Script error", ""],
        ["error", "E", "SCRIPT ERROR.", ""],
        ["error", "E", "script error.", "at x"],
      ],
      0,
    ],
    ["Script error at line 3", [["error", "E", "Script error at line 3", ""]], 1],
  ])("sends %s", (_case, calls, expected) => {
    const { reporter, post } = setup();
    for (const call of calls) reporter.report(...call);
    expect(post).toHaveBeenCalledTimes(expected);
    expect(reporter.count()).toBe(expected);
  });

  it("sends the first 10 distinct reports of a page load only", () => {
    const { reporter, post } = setup();
    const answers = Array.from({ length: 11 }, (_, i) => reporter.report("error", "E", `failure ${i}`, ""));
    expect(answers).toEqual([...Array<boolean>(10).fill(true), false]);
    expect(post).toHaveBeenCalledTimes(10);
  });
});

describe("createCrashReporter body", () => {
  it("posts the fields, cut to their limits, to the current endpoint", () => {
    const { reporter, post, bodies, setBase } = setup({ pathname: () => "/c/abc?x=1#m" });
    setBase("https://chat.example/api");
    reporter.setAppVersion("v".repeat(100));
    expect(reporter.report("error-boundary", "N".repeat(300), "M".repeat(3000), "S".repeat(20000))).toBe(true);
    expect(post.mock.calls[0]?.[0]).toBe("https://chat.example/api/telemetry/crash");
    expect(bodies()[0]).toEqual({
      errorType: "error-boundary",
      name: "N".repeat(200),
      message: "M".repeat(2000),
      stack: "S".repeat(16000),
      url: "/c/abc",
      appVersion: "v".repeat(64),
      os: "Linux x86_64",
      shell: true,
    });
  });

  it("de-duplicates on the uncut name", () => {
    const { reporter, post } = setup();
    reporter.report("error", "N".repeat(200) + "a", "m", "");
    reporter.report("error", "N".repeat(200) + "b", "m", "");
    expect(post).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["/c/abc#m?x", "/c/abc"],
    ["/plain", "/plain"],
    ["/invite/secret-token?x=1", "/invite/<redacted>"],
  ])("sends the path %s as %s", (path, url) => {
    const { reporter, bodies } = setup({ pathname: () => path });
    reporter.report("error", "E", "m", "");
    expect(bodies()[0]?.url).toBe(url);
  });

  it("sends an empty url when the path is unavailable", () => {
    const { reporter, bodies } = setup({
      pathname: () => {
        throw new Error("no location");
      },
    });
    expect(reporter.report("error", "E", "m", "")).toBe(true);
    expect(bodies()[0]?.url).toBe("");
  });

  it.each([
    ["  1.4.2 \n", "1.4.2"],
    ["   ", "web"],
    ["", "web"],
  ])("takes the app version %j as %j", (version, expected) => {
    const { reporter, bodies } = setup();
    reporter.setAppVersion(version);
    reporter.report("error", "E", "m", "");
    expect(bodies()[0]?.appVersion).toBe(expected);
  });

  it("answers false without throwing when posting fails, and may send the report later", () => {
    let fail = true;
    const { reporter } = setup({
      post: () => {
        if (fail) throw new Error("post failed");
      },
    });
    expect(reporter.report("error", "E", "m", "")).toBe(false);
    expect(reporter.count()).toBe(0);
    fail = false;
    expect(reporter.report("error", "E", "m", "")).toBe(true);
  });
});
