import { describe, expect, it, vi } from "vitest";
import { installCrashHandlers } from "./crashHandlers.ts";
import type { CrashReporter } from "./crashReporter.ts";

function fakeReporter() {
  const report = vi.fn<CrashReporter["report"]>(() => true);
  const reporter: CrashReporter = { count: () => 0, setAppVersion: () => undefined, report };
  return { reporter, report };
}

function eventWith(type: string, fields: Record<string, unknown>): Event {
  return Object.assign(new Event(type), fields);
}

const thrown = Object.assign(new TypeError("x is undefined"), { stack: "TypeError: x\n at f" });

describe("installCrashHandlers", () => {
  it.each<[string, Event, unknown[]]>([
    [
      "an error event with an error",
      eventWith("error", { error: thrown, message: "ignored" }),
      ["error", "TypeError", "x is undefined", "TypeError: x\n at f"],
    ],
    [
      "an error event whose error lacks name and message",
      eventWith("error", { error: { stack: "at g" }, message: "from event" }),
      ["error", "Error", "from event", "at g"],
    ],
    [
      "an error event without an error",
      eventWith("error", { error: null, message: "Script failed" }),
      ["error", "Error", "Script failed", ""],
    ],
    [
      "a rejection with an error",
      eventWith("unhandledrejection", { reason: thrown }),
      ["unhandledrejection", "TypeError", "x is undefined", "TypeError: x\n at f"],
    ],
    [
      "a rejection with a plain object",
      eventWith("unhandledrejection", { reason: { code: 3 } }),
      ["unhandledrejection", "UnhandledRejection", "[object Object]", undefined],
    ],
    [
      "a rejection with a text",
      eventWith("unhandledrejection", { reason: "nope" }),
      ["unhandledrejection", "UnhandledRejection", "nope", ""],
    ],
    [
      "a rejection without a reason",
      eventWith("unhandledrejection", { reason: undefined }),
      ["unhandledrejection", "UnhandledRejection", "undefined", ""],
    ],
  ])("reports %s", (_case, event, expected) => {
    const target = new EventTarget();
    const { reporter, report } = fakeReporter();
    installCrashHandlers(target, reporter);
    target.dispatchEvent(event);
    expect(report).toHaveBeenCalledExactlyOnceWith(...expected);
  });

  it("installs once per window and stops reporting once removed", () => {
    const target = new EventTarget();
    const { reporter, report } = fakeReporter();
    const remove = installCrashHandlers(target, reporter);
    expect(installCrashHandlers(target, fakeReporter().reporter)).toBe(remove);
    target.dispatchEvent(eventWith("error", { message: "one" }));
    expect(report).toHaveBeenCalledTimes(1);
    remove();
    target.dispatchEvent(eventWith("error", { message: "two" }));
    expect(report).toHaveBeenCalledTimes(1);
    expect(installCrashHandlers(target, reporter)).not.toBe(remove);
  });

  it("swallows failures inside the handlers", () => {
    const listeners = new Map<string, (event: Event) => void>();
    const target = {
      addEventListener: (type: string, listener: (event: Event) => void) => listeners.set(type, listener),
      removeEventListener: () => undefined,
    } as unknown as EventTarget;
    const { reporter, report } = fakeReporter();
    report.mockImplementation(() => {
      throw new Error("reporter broke");
    });
    installCrashHandlers(target, reporter);
    const unprintable = Object.create({
      toString: () => {
        throw new Error("no text");
      },
    }) as object;
    expect(() => listeners.get("error")?.(eventWith("error", { message: "m" }))).not.toThrow();
    expect(() => listeners.get("unhandledrejection")?.(eventWith("unhandledrejection", { reason: unprintable }))).not.toThrow();
    expect(report).toHaveBeenCalledTimes(1);
  });
});
