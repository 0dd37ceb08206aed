// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { pageWakeUps } from "./busDeps.ts";
import { resyncListener } from "./busEvents.ts";

function setVisibility(state: DocumentVisibilityState): void {
  Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}

afterEach(() => {
  Reflect.deleteProperty(document, "visibilityState");
});

describe("the page's wake-ups", () => {
  it("fire on the online event and when the page becomes visible, until removed", () => {
    const wakeUp = vi.fn();
    const remove = pageWakeUps(wakeUp);
    window.dispatchEvent(new Event("online"));
    setVisibility("hidden");
    setVisibility("visible");
    expect(wakeUp).toHaveBeenCalledTimes(2);
    remove();
    window.dispatchEvent(new Event("online"));
    setVisibility("visible");
    expect(wakeUp).toHaveBeenCalledTimes(2);
  });
});

describe("resyncListener", () => {
  it("runs the resync and the lost-session callbacks for their events only", () => {
    const onResync = vi.fn();
    const onUnauthorized = vi.fn();
    const listener = resyncListener(onResync, onUnauthorized);
    listener({ type: "bus.resynced", gapMs: 10 });
    listener({ type: "bus.resumed", replayed: 2 });
    listener({ type: "bus.unauthorized" });
    expect([onResync.mock.calls.length, onUnauthorized.mock.calls.length]).toEqual([1, 1]);
    expect(() => resyncListener(onResync)({ type: "bus.unauthorized" })).not.toThrow();
  });
});
