import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { me } from "../state/testing/fixtures.ts";
import { sessionQueries } from "../state/index.ts";
import { ManualClock } from "../state/testing/manualClock.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { AnalyticsPage } from "./AnalyticsPage.tsx";

afterEach(cleanup);

const report = (days: number) => ({
  totals: { tasksCompleted: days, tasksCompletedByHumans: 2, actionsApplied: 4, runs: 20, failedRuns: 3, openTasks: 5 },
  series: [{ date: "2026-03-01", byAgent: { ag_scout: days } }],
  agents: [
    {
      id: "ag_scout",
      name: "Scout",
      handle: "scout",
      tasksCompleted: days,
      tasksOpen: { backlog: 1, in_progress: 1, review: 1 },
      runs: { total: 20, failed: 3, byTrigger: { heartbeat: 12, mention: 8 } },
      costUsdMonth: 8,
      budgetUsdMonth: 10,
    },
  ],
  topErrors: [{ reason: "timeout", count: 3, agents: ["scout"] }],
  recentCompletions: [],
});

function renderPage(spectator: boolean, { reply = report, time }: { reply?: typeof report; time?: ManualClock } = {}) {
  const f = stateFixture(undefined, time === undefined ? {} : { clock: time.clock });
  f.client.setQueryData(sessionQueries.me().queryKey, me({ spectator }));
  f.api.handle("GET", "/analytics", (call) => reply(Number(call.query.get("days"))));
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter>
        <AnalyticsPage />
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

describe("AnalyticsPage", () => {
  it("starts at 30 days and loads another range when it is chosen", async () => {
    const f = renderPage(false);
    await screen.findByText("15% failed");
    expect(screen.getAllByTestId("stat-card")).toHaveLength(5);
    expect(screen.getByText("+2 by humans")).toBeTruthy();
    expect(screen.getByTestId("ana-col").getAttribute("title")).toBe("2026-03-01 — 30 done: @scout 30");
    fireEvent.click(screen.getByRole("button", { name: "7d" }));
    await waitFor(() => expect(screen.getByTestId("ana-col").getAttribute("title")).toBe("2026-03-01 — 7 done: @scout 7"));
    expect(f.api.callsTo("GET", "/analytics").map((call) => call.query.get("days"))).toEqual(["30", "7"]);
    expect(screen.getByTestId("ana-debugging")).toBeTruthy();
    expect(screen.getByText("Nothing marked done in this range.")).toBeTruthy();
  });

  it("shows a spectator four cards, no spend and no debugging", async () => {
    renderPage(true);
    await screen.findByText("15% failed");
    await waitFor(() => expect(screen.getAllByTestId("stat-card")).toHaveLength(4));
    expect(screen.queryByText("Spend (mo)")).toBeNull();
    expect(screen.queryByTestId("ana-debugging")).toBeNull();
  });

  it("ages the agents' last activity while the page stays open", async () => {
    const start = Date.parse("2026-03-01T10:00:00Z");
    const time = new ManualClock(start);
    const lastActiveAt = new Date(start - 30_000).toISOString();
    const reply = (days: number) => {
      const base = report(days);
      return { ...base, agents: base.agents.map((agent) => ({ ...agent, lastActiveAt })) };
    };
    renderPage(false, { reply, time });
    const row = await screen.findByTestId("ana-agent-row");
    expect(row.lastElementChild?.textContent).toBe("just now");
    time.advance(60_000);
    expect(row.lastElementChild?.textContent).toBe("1m ago");
  });
});
