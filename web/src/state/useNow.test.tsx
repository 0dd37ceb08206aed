import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ClientDepsProvider } from "./clientDeps.ts";
import { FakeApi } from "./testing/fakeApi.ts";
import { FakeBus } from "./testing/fakeBus.ts";
import { ManualClock } from "./testing/manualClock.ts";
import { useNow } from "./useNow.ts";

afterEach(cleanup);

const START = Date.UTC(2026, 0, 1, 9, 0, 0);

/** Shows the time it was drawn at, in seconds after the start, and counts its draws. */
function Seconds({ step, until, draws }: { step: number; until?: number; draws: number[] }) {
  const now = useNow(step, until);
  draws.push(now);
  return <output>{(now - START) / 1000}</output>;
}

function show(step: number, until?: number) {
  const time = new ManualClock(START);
  const draws: number[] = [];
  const deps = { api: new FakeApi(), bus: new FakeBus(), clock: time.clock };
  render(
    <ClientDepsProvider value={deps}>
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
