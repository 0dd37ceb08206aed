import { describe, expect, it } from "vitest";
import { TransportPolicy } from "./transportPolicy.ts";

function failTimes(policy: TransportPolicy, times: number, now = 0): void {
  for (let failure = 0; failure < times; failure += 1) policy.onFailure(now);
}

describe("TransportPolicy", () => {
  it.each(["ws", "sse"] as const)("in mode %s never switches", (mode) => {
    const policy = new TransportPolicy({ mode });
    failTimes(policy, 10);
    expect(policy.next(10_000_000)).toBe(mode);
  });

  it("in mode auto falls back to the stream after 3 failures in a row", () => {
    const policy = new TransportPolicy({ mode: "auto" });
    failTimes(policy, 2);
    policy.onSuccess();
    failTimes(policy, 2);
    expect(policy.next(0)).toBe("ws");
    policy.onFailure(0);
    expect(policy.next(0)).toBe("sse");
  });

  it("probes the WebSocket 10 minutes after falling back, and keeps it when the probe works", () => {
    const policy = new TransportPolicy({ mode: "auto" });
    failTimes(policy, 3, 1_000);
    expect(policy.next(600_999)).toBe("sse");
    expect(policy.next(601_000)).toBe("ws");
    policy.onSuccess();
    expect(policy.next(601_001)).toBe("ws");
  });

  it("stays on the stream for another 10 minutes after a failed probe", () => {
    const policy = new TransportPolicy({ mode: "auto", probeAfterMs: 100 });
    failTimes(policy, 3);
    expect(policy.next(100)).toBe("ws");
    policy.onFailure(150);
    expect(policy.next(249)).toBe("sse");
    expect(policy.next(250)).toBe("ws");
  });

  it("reset returns to the start", () => {
    const policy = new TransportPolicy({ mode: "auto", failuresBeforeSwitch: 1 });
    policy.onFailure(0);
    policy.reset();
    expect(policy.next(0)).toBe("ws");
  });
});
