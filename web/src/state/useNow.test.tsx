import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ClientDepsProvider } from "./clientDeps.ts";
import { FakeApi } from "./testing/fakeApi.ts";
import { FakeBus } from "./testing/fakeBus.ts";
import { ManualClock } from "./testing/manualClock.ts";
import { useNow, useNowUntil, useToday } from "./useNow.ts";

afterEach(cleanup);

const START = Date.UTC(2026, 0, 1, 9, 0, 0);

/** Shows the time it was drawn at, in seconds after the start, and counts its draws. */
function Seconds({ step, until, draws }: { step: number; until?: number; draws: number[] }) {
  const now = useNow(step, until);
  draws.push(now);
  return <output>{(now - START) / 1000}</output>;
}

function depsOf(time: ManualClock) {
  return { api: new FakeApi(), bus: new FakeBus(), clock: time.clock };
}

function show(step: number, until?: number) {
  const time = new ManualClock(START);
  const draws: number[] = [];
  render(
    <ClientDepsProvider value={depsOf(time)}>
      <Seconds step={step} {...(until === undefined ? {} : { until })} draws={draws} />
    </ClientDepsProvider>,
  );
  return { time, draws, shown: () => screen.getByRole("status").textContent };
}

describe("useNow", () => {
  it("draws the time in whole steps, again only when the step changes", () => {
    const { time, draws, shown } = show(10_000);
    expect(shown()).toBe("0");
    for (let tick = 0; tick < 9; tick++) time.advance(1000);
    expect(shown()).toBe("0");
    expect(draws).toHaveLength(1);
    time.advance(1000);
    expect(shown()).toBe("10");
    expect(draws).toHaveLength(2);
  });

  it.each([
    { case: "runs while the moment is ahead", until: START + 2000, ticking: [true, false], shown: ["1", "2"] },
    { case: "never starts for a moment gone by", until: START, ticking: [false, false], shown: ["0", "0"] },
  ])("listens until a moment: $case", ({ until, ticking, shown: expected }) => {
    const { time, shown } = show(1000, until);
    const seen: string[] = [];
    const running: boolean[] = [];
    for (let tick = 0; tick < 2; tick++) {
      time.advance(1000);
      seen.push(shown());
      running.push(time.ticking);
    }
    expect(running).toEqual(ticking);
    expect(seen).toEqual(expected);
  });
});

/** Shows "away" until the moment, "back" from then on, and notes the time of each draw. */
function Away({ until, draws }: { until: number | null; draws: number[] }) {
  const now = useNowUntil(until);
  draws.push(now - START);
  return <output>{until !== null && now >= until ? "back" : "away"}</output>;
}

function showAway(until: number | null) {
  const time = new ManualClock(START);
  const draws: number[] = [];
  const view = render(
    <ClientDepsProvider value={depsOf(time)}>
      <Away until={until} draws={draws} />
    </ClientDepsProvider>,
  );
  const moveTo = (next: number | null) =>
    view.rerender(
      <ClientDepsProvider value={depsOf(time)}>
        <Away until={next} draws={draws} />
      </ClientDepsProvider>,
    );
  return { time, draws, moveTo, unmount: view.unmount, shown: () => screen.getByRole("status").textContent };
}

describe("useNowUntil", () => {
  it("draws again at the moment itself, and not before, without the clock ticking", () => {
    const { time, draws, shown } = showAway(START + 90_000);
    time.advance(89_999);
    expect(shown()).toBe("away");
    expect(time.ticking).toBe(false);
    expect(draws).toEqual([0]);

    time.advance(1);
    expect(shown()).toBe("back");
    expect(draws).toEqual([0, 90_000]);
    expect(time.waiting).toBe(false);
  });

  it("leaves no wait behind when the view goes before the moment", () => {
    const { time, unmount } = showAway(START + 90_000);
    expect(time.waiting).toBe(true);
    unmount();
    expect(time.waiting).toBe(false);
  });

  it.each([
    { case: "no moment", until: null, shown: "away" },
    { case: "a moment gone by", until: START - 1, shown: "back" },
  ])("waits for nothing with $case", ({ until, shown: expected }) => {
    const { time, shown } = showAway(until);
    expect(shown()).toBe(expected);
    expect(time.waiting).toBe(false);
  });

  it("reads the time afresh for another moment and waits for that one instead", () => {
    const { time, draws, moveTo, shown } = showAway(START + 60_000);
    time.advance(30_000);
    moveTo(START + 20_000);
    expect(shown()).toBe("back");
    expect(time.waiting).toBe(false);

    moveTo(START + 90_000);
    expect(shown()).toBe("away");
    time.advance(60_000);
    expect(shown()).toBe("back");
    expect(draws.at(-1)).toBe(90_000);
  });
});

/** Shows the local calendar day it was drawn on, and counts its draws. */
function Today({ draws }: { draws: number[] }) {
  const today = useToday();
  draws.push(today);
  return <output>{new Date(today).getDate()}</output>;
}

describe("useToday", () => {
  it("draws again when the local day changes, and at no other tick", () => {
    const time = new ManualClock(new Date(2026, 2, 9, 23, 58, 30).getTime());
    const draws: number[] = [];
    render(
      <ClientDepsProvider value={depsOf(time)}>
        <Today draws={draws} />
      </ClientDepsProvider>,
    );
    for (let tick = 0; tick < 60; tick++) time.advance(1000);
    expect(screen.getByRole("status").textContent).toBe("9");
    expect(draws).toHaveLength(1);
    time.advance(30_000);
    expect(screen.getByRole("status").textContent).toBe("10");
    expect(draws).toEqual([new Date(2026, 2, 9).getTime(), new Date(2026, 2, 10).getTime()]);
  });
});
