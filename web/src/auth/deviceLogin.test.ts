import { describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { abortableSleep } from "./abortableSleep.ts";
import { MAX_POLL_INTERVAL_MS, runDeviceLogin, type DeviceLoginDeps, type DeviceLoginPoll, type DeviceLoginStart } from "./deviceLogin.ts";
import { pollDeviceLogin } from "./deviceLoginCalls.ts";
import { offerLoginProof, setLoginProofHandler } from "../shell/loginProof.ts";
import { createProofBox } from "./proofBox.ts";

const START: DeviceLoginStart = {
  deviceCode: "dev-1",
  userCode: "ABCD-EFGH",
  verifyUrl: "https://accounts.example/device",
  expiresInSec: 600,
  intervalSec: 1,
};

type PollStep = DeviceLoginPoll | ApiError;

const waiting: DeviceLoginPoll = { status: "authorization_pending" };
const failed = (code: string, status = 400) => new ApiError(status, { error: code });

/**
 * A run against a virtual clock: every sleep advances the clock by its length
 * and is recorded, polls answer from a script (the last step repeats).
 */
function scriptedRun(steps: PollStep[], start: Partial<DeviceLoginStart> = {}) {
  let clock = 1_000_000;
  const sleeps: number[] = [];
  const polls: { deviceCode: string; proof: string | undefined; at: number }[] = [];
  const deps: DeviceLoginDeps = {
    start: () => Promise.resolve({ ...START, ...start }),
    poll: (deviceCode, proof) => {
      polls.push({ deviceCode, proof, at: clock });
      const step = steps.length > 1 ? steps.shift() : steps[0];
      if (step === undefined) return Promise.reject(new Error("empty script"));
      if (step instanceof ApiError) return Promise.reject(step);
      return Promise.resolve(step);
    },
    sleep: (ms) => {
      sleeps.push(ms);
      clock += ms;
      return Promise.resolve();
    },
    now: () => clock,
  };
  return { deps, sleeps, polls, startedAt: clock };
}

const options = (signal = new AbortController().signal) => ({ signal, onCode: vi.fn() });

describe("runDeviceLogin timing", () => {
  it.each([
    ["intervalSec 0 polls every 1000 ms", 0, [], [1000, 1000]],
    ["intervalSec 5 polls every 5000 ms", 5, [], [5000, 5000]],
    ["two rate limits at 2 s leave the interval at 12000 ms", 2, ["rate_limited", "rate_limited"], [2000, 7000, 12000, 12000]],
    ["a rate limit at 0 s makes 1000 ms into 6000 ms", 0, ["rate_limited"], [1000, 6000, 6000]],
  ])("%s", async (_name, intervalSec, limits, expected) => {
    const steps: PollStep[] = [...limits.map((code) => failed(code, 429)), waiting, { status: "approved" }];
    const run = scriptedRun(steps, { intervalSec });
    const result = await runDeviceLogin(run.deps, options());
    expect(result.status).toBe("approved");
    expect(run.sleeps).toEqual(expected);
  });

  it("reports the code with the deadline and polls with the device code", async () => {
    const run = scriptedRun([{ status: "approved", sessionToken: "t", workspaceId: "ws" }]);
    const opts = options();
    const result = await runDeviceLogin(run.deps, opts);
    expect(opts.onCode).toHaveBeenCalledWith({
      userCode: START.userCode,
      verifyUrl: START.verifyUrl,
      expiresAt: run.startedAt + 600_000,
    });
    expect(result).toEqual({ status: "approved", value: { status: "approved", sessionToken: "t", workspaceId: "ws" } });
    expect(run.polls.map((p) => p.deviceCode)).toEqual(["dev-1"]);
  });

  it.each<[string, Partial<DeviceLoginStart>, PollStep[], number[]]>([
    ["an interval that does not divide the lifetime", { expiresInSec: 10, intervalSec: 4 }, [waiting], [4000, 8000, 10000]],
    ["an interval longer than the lifetime", { expiresInSec: 3, intervalSec: 60 }, [waiting], [3000]],
    [
      "a rate limit near the end",
      { expiresInSec: 10, intervalSec: 4 },
      [waiting, failed("rate_limited", 429), waiting],
      [4000, 8000, 10000],
    ],
  ])(
    "never sleeps past the deadline, with %s: the last poll lands on it and the run ends as expired",
    async (_name, start, steps, pollsAt) => {
      const run = scriptedRun(steps, start);
      expect(await runDeviceLogin(run.deps, options())).toEqual({ status: "expired" });
      expect(run.polls.map((p) => p.at - run.startedAt)).toEqual(pollsAt);
    },
  );
});

describe("runDeviceLogin with a malformed start reply", () => {
  it.each<[string, unknown, number[]]>([
    ["no intervalSec polls every 1000 ms", undefined, [1000, 1000]],
    ["a text intervalSec polls every 1000 ms", "5", [1000, 1000]],
    ["a negative intervalSec polls every 1000 ms", -3, [1000, 1000]],
    ["an infinite intervalSec polls every 1000 ms", Infinity, [1000, 1000]],
  ])("%s", async (_name, intervalSec, expected) => {
    const run = scriptedRun([waiting, { status: "approved" }], { intervalSec: intervalSec as number });
    expect((await runDeviceLogin(run.deps, options())).status).toBe("approved");
    expect(run.sleeps).toEqual(expected);
  });

  it.each<[string, number, number[]]>([
    ["just beyond the timer's range", 2_147_484, [MAX_POLL_INTERVAL_MS, MAX_POLL_INTERVAL_MS]],
    ["far beyond it", 1e12, [MAX_POLL_INTERVAL_MS, MAX_POLL_INTERVAL_MS]],
    ["just within it", 2_147_483, [2_147_483_000, 2_147_483_000]],
  ])("an intervalSec %s waits at most the timer's 2^31 - 1 ms", async (_name, intervalSec, expected) => {
    const run = scriptedRun([waiting, { status: "approved" }], { intervalSec, expiresInSec: 1e9 });
    expect((await runDeviceLogin(run.deps, options())).status).toBe("approved");
    expect(run.sleeps).toEqual(expected);
  });

  it("a rate limit on the longest interval keeps it within the timer's range", async () => {
    const run = scriptedRun([failed("rate_limited", 429), { status: "approved" }], { intervalSec: 2_147_483, expiresInSec: 1e9 });
    expect((await runDeviceLogin(run.deps, options())).status).toBe("approved");
    expect(run.sleeps).toEqual([2_147_483_000, MAX_POLL_INTERVAL_MS]);
  });

  it.each<[string, unknown]>([
    ["missing", undefined],
    ["a text", "600"],
    ["not a number", NaN],
  ])("an expiresInSec that is %s gives the code 600 s", async (_name, expiresInSec) => {
    const run = scriptedRun([waiting], { expiresInSec: expiresInSec as number, intervalSec: 100 });
    const opts = options();
    expect(await runDeviceLogin(run.deps, opts)).toEqual({ status: "expired" });
    expect(opts.onCode).toHaveBeenCalledWith(expect.objectContaining({ expiresAt: run.startedAt + 600_000 }));
    expect(run.polls).toHaveLength(6);
  });

  it.each<[string, unknown]>([
    ["missing", undefined],
    ["empty", ""],
    ["a number", 42],
  ])("a device code that is %s fails the run without a poll", async (_name, deviceCode) => {
    const run = scriptedRun([{ status: "approved" }], { deviceCode: deviceCode as string });
    const opts = options();
    expect(await runDeviceLogin(run.deps, opts)).toEqual({ status: "error", code: "invalid_device_start" });
    expect(opts.onCode).not.toHaveBeenCalled();
    expect(run.polls).toEqual([]);
  });

  it.each<[string, unknown]>([
    ["missing", undefined],
    ["empty", ""],
    ["a number", 42],
  ])("a user code that is %s fails the run without a poll", async (_name, userCode) => {
    const run = scriptedRun([{ status: "approved" }], { userCode: userCode as string });
    const opts = options();
    expect(await runDeviceLogin(run.deps, opts)).toEqual({ status: "error", code: "invalid_device_start" });
    expect(opts.onCode).not.toHaveBeenCalled();
    expect(run.polls).toEqual([]);
  });
});

describe("runDeviceLogin results", () => {
  it.each<[string, PollStep[], unknown]>([
    ["approved", [{ status: "approved" }], { status: "approved", value: { status: "approved" } }],
    ["expired", [{ status: "expired" }], { status: "expired" }],
    ["not_found ends as expired", [{ status: "not_found" }], { status: "expired" }],
    ["denied", [{ status: "denied" }], { status: "denied" }],
    ["another error code", [failed("invalid_token", 401)], { status: "error", code: "invalid_token" }],
    ["a failure without a code", [new ApiError(502, {})], { status: "error", code: "http_502" }],
  ])("%s", async (_name, steps, expected) => {
    expect(await runDeviceLogin(scriptedRun(steps).deps, options())).toEqual(expected);
  });

  it("tolerates four billing failures in a row, resets on a reply, and gives up on the fifth", async () => {
    const billing = () => failed("billing_unavailable", 503);
    const tolerated = scriptedRun([
      ...Array.from({ length: 4 }, billing),
      waiting,
      ...Array.from({ length: 4 }, billing),
      { status: "approved" },
    ]);
    expect((await runDeviceLogin(tolerated.deps, options())).status).toBe("approved");
    expect(tolerated.polls).toHaveLength(10);

    const fatal = scriptedRun([billing()]);
    expect(await runDeviceLogin(fatal.deps, options())).toEqual({ status: "error", code: "billing_unavailable" });
    expect(fatal.polls).toHaveLength(5);
  });

  it("a failed start is an error with its code, or cancelled when aborted meanwhile", async () => {
    const run = scriptedRun([waiting]);
    run.deps.start = () => Promise.reject(failed("rate_limited", 429));
    expect(await runDeviceLogin(run.deps, options())).toEqual({ status: "error", code: "rate_limited" });

    const controller = new AbortController();
    run.deps.start = () => {
      controller.abort();
      return Promise.reject(failed("rate_limited", 429));
    };
    expect(await runDeviceLogin(run.deps, options(controller.signal))).toEqual({ status: "cancelled" });
  });

  it("an already aborted signal gives cancelled without starting", async () => {
    const run = scriptedRun([waiting]);
    const start = vi.spyOn(run.deps, "start");
    const controller = new AbortController();
    controller.abort();
    expect(await runDeviceLogin(run.deps, options(controller.signal))).toEqual({ status: "cancelled" });
    expect(start).not.toHaveBeenCalled();
  });

  it("aborting during a poll that then fails gives cancelled, not error", async () => {
    const controller = new AbortController();
    const run = scriptedRun([waiting]);
    run.deps.poll = () => {
      controller.abort();
      return Promise.reject(failed("invalid_token", 401));
    };
    expect(await runDeviceLogin(run.deps, options(controller.signal))).toEqual({ status: "cancelled" });
  });

  it("a rejected sleep gives cancelled", async () => {
    const run = scriptedRun([waiting]);
    run.deps.sleep = () => Promise.reject(new DOMException("aborted", "AbortError"));
    expect(await runDeviceLogin(run.deps, options())).toEqual({ status: "cancelled" });
  });
});

describe("proof hand-over with real timers faked", () => {
  function timedRun(intervalSec: number) {
    vi.useFakeTimers();
    const box = createProofBox(abortableSleep);
    const polls: { proof: string | undefined; at: number }[] = [];
    const replies: DeviceLoginPoll[] = [waiting, waiting, { status: "approved" }];
    const deps: DeviceLoginDeps = {
      start: () => Promise.resolve({ ...START, intervalSec }),
      poll: (_code, proof) => {
        polls.push({ proof, at: Date.now() });
        return Promise.resolve(replies.shift() ?? waiting);
      },
      sleep: box.sleep,
      now: () => Date.now(),
    };
    const controller = new AbortController();
    const result = runDeviceLogin(deps, { signal: controller.signal, onCode: () => {}, getProof: box.take });
    return { box, polls, result, controller, t0: Date.now() };
  }

  it("a proof offered during a 5 s sleep polls at once with it, and later polls carry it too", async () => {
    const run = timedRun(5);
    await vi.advanceTimersByTimeAsync(2000);
    expect(run.polls).toHaveLength(0);
    run.box.offer("proof-1");
    await vi.advanceTimersByTimeAsync(0);
    expect(run.polls).toEqual([{ proof: "proof-1", at: run.t0 + 2000 }]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await run.result).toEqual({ status: "approved", value: { status: "approved" } });
    expect(run.polls.map((p) => [p.proof, p.at - run.t0])).toEqual([
      ["proof-1", 2000],
      ["proof-1", 7000],
      ["proof-1", 12000],
    ]);
    vi.useRealTimers();
  });

  it("a proof offered before the first sleep makes that sleep return at once", async () => {
    const run = timedRun(5);
    run.box.offer("proof-2");
    await vi.advanceTimersByTimeAsync(0);
    expect(run.polls).toEqual([{ proof: "proof-2", at: run.t0 }]);
    run.controller.abort();
    await vi.advanceTimersByTimeAsync(0);
    expect(await run.result).toEqual({ status: "cancelled" });
    vi.useRealTimers();
  });

  it("aborting a sleep ends the run as cancelled at once and leaves no timer behind", async () => {
    const run = timedRun(5);
    await vi.advanceTimersByTimeAsync(1000);
    run.controller.abort();
    expect(await run.result).toEqual({ status: "cancelled" });
    expect(vi.getTimerCount()).toBe(0);
    expect(run.polls).toHaveLength(0);
    vi.useRealTimers();
  });
});

describe("abortableSleep", () => {
  it("rejects at once with the abort error when the signal is already aborted", async () => {
    const controller = new AbortController();
    controller.abort();
    const error: unknown = await abortableSleep(1000, controller.signal).catch((reason: unknown) => reason);
    expect(error).toBeInstanceOf(DOMException);
    expect((error as DOMException).name).toBe("AbortError");
    expect((error as DOMException).message).toBe("aborted");
  });

  it("resolves after the time", async () => {
    vi.useFakeTimers();
    const done = vi.fn();
    void abortableSleep(500).then(done);
    await vi.advanceTimersByTimeAsync(499);
    expect(done).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toHaveBeenCalled();
    vi.useRealTimers();
  });
});

describe("pollDeviceLogin", () => {
  it.each([
    ["token mode with a proof", "token", "p", { deviceCode: "d", proof: "p", session: "token" }],
    ["cookie mode without a proof", "cookie", undefined, { deviceCode: "d", session: "cookie" }],
  ] as const)("%s", async (_name, mode, proof, body) => {
    const post = vi.fn().mockResolvedValue(waiting);
    await pollDeviceLogin("d", proof, post, mode);
    expect(post).toHaveBeenCalledWith("/auth/device/poll", body);
    expect("proof" in (post.mock.calls[0]?.[1] as object)).toBe(proof !== undefined);
  });
});

describe("login proof hand-over", () => {
  it("reaches the installed handler; a stale remover leaves the newer handler in place", () => {
    const first = vi.fn();
    const second = vi.fn();
    const removeFirst = setLoginProofHandler(first);
    const removeSecond = setLoginProofHandler(second);
    removeFirst();
    offerLoginProof("ABCD", "proof");
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith("ABCD", "proof");
    removeSecond();
    offerLoginProof("ABCD", "proof");
    expect(second).toHaveBeenCalledTimes(1);
  });
});
