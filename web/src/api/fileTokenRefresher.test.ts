import { describe, expect, it } from "vitest";
import { FileTokenRefresher } from "./fileTokenRefresher.ts";

type Reply = () => Promise<unknown>;

const ok =
  (token: string, expiresInSec: number): Reply =>
  () =>
    Promise.resolve({ token, expiresInSec });
const broken: Reply = () => Promise.reject(new Error("http_500"));

const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** A refresher on a hand-driven clock; `reply` answers every fetch until replaced. */
function fixture(initial: Reply) {
  let now = 1_000_000;
  let nextId = 1;
  const timers = new Map<number, { readonly at: number; readonly run: () => void }>();
  const fetchTimes: number[] = [];
  const state = { reply: initial, notified: 0 };

  const refresher = new FileTokenRefresher({
    fetchToken: () => {
      fetchTimes.push(now);
      return state.reply();
    },
    now: () => now,
    setTimer: (run, ms) => {
      const id = nextId++;
      timers.set(id, { at: now + ms, run });
      return id;
    },
    clearTimer: (id) => timers.delete(id as number),
  });
  refresher.subscribe(() => {
    state.notified += 1;
  });

  return {
    refresher,
    state,
    fetchTimes,
    timers,
    /** Milliseconds until the one pending timer fires. */
    nextIn(): number {
      const [timer, ...others] = [...timers.values()];
      if (timer === undefined || others.length > 0) throw new Error(`expected one timer, found ${timers.size}`);
      return timer.at - now;
    },
    async advance(ms: number): Promise<void> {
      const end = now + ms;
      for (;;) {
        const due = [...timers.entries()].filter(([, t]) => t.at <= end).sort(([, a], [, b]) => a.at - b.at)[0];
        if (due === undefined) break;
        const [id, timer] = due;
        timers.delete(id);
        now = timer.at;
        timer.run();
        await settle();
      }
      now = end;
    },
  };
}

async function started(initial: Reply) {
  const f = fixture(initial);
  f.refresher.start();
  await settle();
  return f;
}

describe("FileTokenRefresher", () => {
  it.each([
    [120, 60_000],
    [121, 61_000],
    [600, 540_000],
    [1, 500],
  ])("refreshes a token that lives %i s after %i ms", async (expiresInSec, delay) => {
    const f = await started(ok("t1", expiresInSec));
    expect(f.refresher.current()).toBe("t1");
    expect(f.nextIn()).toBe(delay);
    await f.advance(delay - 1);
    expect(f.fetchTimes).toHaveLength(1);
    await f.advance(1);
    expect(f.fetchTimes).toHaveLength(2);
  });

  it("retries failures after 10, 20, 40, then 60 s, and resets the back-off on success", async () => {
    const f = await started(broken);
    const delays: number[] = [];
    for (let attempt = 0; attempt < 5; attempt += 1) {
      delays.push(f.nextIn());
      await f.advance(f.nextIn());
    }
    expect(delays).toEqual([10_000, 20_000, 40_000, 60_000, 60_000]);

    f.state.reply = ok("t1", 600);
    await f.advance(f.nextIn());
    f.state.reply = broken;
    await f.advance(f.nextIn());
    expect(f.nextIn()).toBe(10_000);
  });

  it.each([
    ["an empty token", { token: "", expiresInSec: 600 }],
    ["a zero lifetime", { token: "t", expiresInSec: 0 }],
    ["an infinite lifetime", { token: "t", expiresInSec: Infinity }],
    ["a lifetime as text", { token: "t", expiresInSec: "600" }],
    ["no object", null],
  ])("treats a reply with %s as a failure", async (_name, reply) => {
    const f = await started(() => Promise.resolve(reply));
    expect(f.refresher.settled()).toBe(true);
    expect(f.refresher.current()).toBeNull();
    expect(f.nextIn()).toBe(10_000);
  });

  it("keeps the previous token through failures until it expires", async () => {
    const f = await started(ok("t1", 600));
    f.state.reply = broken;
    await f.advance(540_000);
    expect(f.refresher.current()).toBe("t1");
    await f.advance(59_999);
    expect(f.refresher.current()).toBe("t1");
    await f.advance(1);
    expect(f.refresher.current()).toBeNull();
  });

  it("settles after the first attempt, telling listeners of failures only the first time", async () => {
    const f = fixture(broken);
    expect(f.refresher.settled()).toBe(false);
    f.refresher.start();
    await settle();
    expect(f.refresher.settled()).toBe(true);
    expect(f.state.notified).toBe(1);
    await f.advance(f.nextIn());
    expect(f.state.notified).toBe(1);

    f.state.reply = ok("t1", 600);
    await f.advance(f.nextIn());
    expect(f.state.notified).toBe(2);
  });

  it("starts only once while running", async () => {
    const f = await started(ok("t1", 600));
    f.refresher.start();
    await settle();
    expect(f.fetchTimes).toHaveLength(1);
  });

  it("stop resets everything, cancels the timer and tells listeners", async () => {
    const f = await started(ok("t1", 600));
    const before = f.state.notified;
    f.refresher.stop();
    expect(f.state.notified).toBe(before + 1);
    expect(f.refresher.current()).toBeNull();
    expect(f.refresher.settled()).toBe(false);
    expect(f.timers.size).toBe(0);

    f.refresher.start();
    await settle();
    expect(f.fetchTimes).toHaveLength(2);
    expect(f.refresher.current()).toBe("t1");
  });

  it("stop also resets the failure back-off", async () => {
    const f = await started(broken);
    await f.advance(f.nextIn());
    await f.advance(f.nextIn());
    f.refresher.stop();
    f.refresher.start();
    await settle();
    expect(f.nextIn()).toBe(10_000);
  });

  it("ignores a reply that arrives after stop", async () => {
    let answer: (reply: unknown) => void = () => undefined;
    const f = fixture(() => new Promise((resolve) => (answer = resolve)));
    f.refresher.start();
    f.refresher.stop();
    answer({ token: "stale", expiresInSec: 600 });
    await settle();
    expect(f.refresher.current()).toBeNull();
    expect(f.refresher.settled()).toBe(false);
    expect(f.timers.size).toBe(0);
  });

  it("adopts only the reply of the newest start when an old fetch is still in flight", async () => {
    const answers: Array<(reply: unknown) => void> = [];
    const f = fixture(() => new Promise((resolve) => answers.push(resolve)));
    f.refresher.start();
    f.refresher.stop();
    f.refresher.start();
    answers[1]?.({ token: "fresh", expiresInSec: 600 });
    await settle();
    answers[0]?.({ token: "stale", expiresInSec: 6000 });
    await settle();
    expect(f.refresher.current()).toBe("fresh");
    expect(f.nextIn()).toBe(540_000);
  });

  it("stops telling a listener once it unsubscribes", async () => {
    const f = fixture(ok("t1", 600));
    let calls = 0;
    const unsubscribe = f.refresher.subscribe(() => {
      calls += 1;
    });
    unsubscribe();
    f.refresher.start();
    await settle();
    expect(calls).toBe(0);
  });
});
