import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { uiStore } from "../state/index.ts";
import { RunPills } from "./RunPills.tsx";

const START = Date.UTC(2026, 0, 1);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START);
});

afterEach(() => {
  cleanup();
  uiStore.setState({ agentRuns: {}, recentFailures: [], directory: {} });
  vi.useRealTimers();
});

const pills = () => [...document.querySelectorAll(".thinking-pill")].map((pill) => pill.textContent);
const advance = (ms: number) =>
  act(() => {
    vi.advanceTimersByTime(ms);
  });

describe("RunPills", () => {
  it("renders nothing while no agent works and nothing failed", () => {
    const { container } = render(<RunPills conversationId="c1" />);
    expect(container.innerHTML).toBe("");
    expect(vi.getTimerCount()).toBe(0);
  });

  it("advances a run's phase and seconds every second and drops it after three minutes", () => {
    render(<RunPills conversationId="c1" />);
    act(() => uiStore.getState().beginRun("r1", "ag_1", "mention", "Scout", "scout"));
    expect(pills()).toEqual(["Scout is reading the thread · 0s"]);
    expect(document.querySelector(".thinking-pill .pres.agent.working")).not.toBeNull();

    advance(1000);
    expect(pills()).toEqual(["Scout is reading the thread · 1s"]);
    advance(1000);
    expect(pills()).toEqual(["Scout is drafting a reply · 2s"]);
    advance(5000);
    expect(pills()).toEqual(["Scout is thinking · 7s"]);
    advance(173_000);
    expect(pills()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("shows this conversation's failures with the first error in plain words", () => {
    render(<RunPills conversationId="c1" />);
    act(() => {
      const failure = { agentId: "ag_1", agentName: null, agentHandle: "scout", at: START };
      uiStore.getState().addRunFailure({
        ...failure,
        runId: "r1",
        conversationId: "c1",
        errors: ["output rejected: empty_body", "guard: x", "late"],
      });
      uiStore.getState().addRunFailure({ ...failure, runId: "r2", conversationId: "c2", errors: ["guard: x"] });
      uiStore.getState().addRunFailure({ ...failure, runId: "r3", conversationId: null, errors: [] });
    });
    expect(pills()).toEqual(["⚠️ @scout returned an empty reply (+2 more)", "⚠️ @scout unknown"]);
    expect(document.querySelectorAll(".thinking-pill.failed")).toHaveLength(2);
  });
});
