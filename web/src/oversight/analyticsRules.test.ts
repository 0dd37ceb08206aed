import { describe, expect, it } from "vitest";
import {
  agentColor,
  chartColumns,
  formatUsd,
  runsCard,
  spendTone,
  timeAgo,
  triggersText,
  type AgentEntry,
  type SeriesDay,
} from "./analyticsRules.ts";

const agent = (change: Partial<AgentEntry>): AgentEntry => ({
  id: "ag_a",
  name: "A",
  handle: "a",
  status: "idle",
  tasksCompleted: 0,
  tasksOpen: { backlog: 0, in_progress: 0, review: 0 },
  runs: { total: 0, failed: 0, byTrigger: {} },
  actionsApplied: 0,
  messages: 0,
  taskComments: 0,
  approvalsPending: 0,
  costUsdMonth: 0,
  budgetUsdMonth: null,
  pauseReason: "",
  lastActiveAt: null,
  skippedRuns: 0,
  runsWithErrors: 0,
  avgRunSec: 0,
  ...change,
});

describe("analytics figures", () => {
  it.each([
    [20, 3, "15% failed", "err"],
    [20, 2, "10% failed", "muted"],
    [20, 0, "0 failed", "muted"],
    [0, 0, "0 failed", "muted"],
  ])("%i runs with %i failed: %s, %s", (runs, failed, sub, tone) => {
    expect(runsCard(runs, failed)).toEqual({ sub, tone });
  });

  it.each([
    [0, "$0"],
    [0.004, "<$0.01"],
    [12.5, "$12.50"],
    [0.01, "$0.01"],
  ])("%f dollars read %s", (amount, text) => {
    expect(formatUsd(amount)).toBe(text);
  });

  const NOW = Date.parse("2026-03-01T12:00:00Z");
  it.each([
    [null, "never"],
    [59, "just now"],
    [3599, "59m ago"],
    [3600, "1h ago"],
    [90000, "1d ago"],
  ])("%s seconds ago reads %s", (seconds, text) => {
    expect(timeAgo(seconds === null ? null : new Date(NOW - seconds * 1000).toISOString(), NOW)).toBe(text);
  });

  it.each<[Partial<AgentEntry>, string]>([
    [{ costUsdMonth: 5, budgetUsdMonth: 10 }, "muted"],
    [{ costUsdMonth: 8, budgetUsdMonth: 10 }, "warn"],
    [{ costUsdMonth: 10, budgetUsdMonth: 10 }, "err"],
    [{ costUsdMonth: 1, budgetUsdMonth: 10, pauseReason: "budget" }, "err"],
    [{ costUsdMonth: 50 }, "muted"],
  ])("spend %j has the %s tone", (change, tone) => {
    expect(spendTone(agent(change))).toBe(tone);
  });

  it("colours agents by index and sorts triggers by count", () => {
    expect([agentColor(0), agentColor(1), agentColor(5)]).toEqual(["hsl(12 48% 52%)", "hsl(85 48% 52%)", "hsl(17 48% 52%)"]);
    expect(triggersText({ dm: 1, heartbeat: 5, mention: 3 }, true)).toBe("heartbeat 5 · mention 3 · dm 1");
  });
});

describe("chartColumns", () => {
  const agents = [agent({ id: "ag_a", handle: "a" }), agent({ id: "ag_b", handle: "b" })];
  const days = (count: number, start: string): SeriesDay[] =>
    Array.from({ length: count }, (_, index) => ({
      date: new Date(Date.parse(start) + index * 86_400_000).toISOString().slice(0, 10),
      byAgent: {},
    }));

  it("stacks each day's agents scaled to the busiest day, with tooltips", () => {
    const series: SeriesDay[] = [
      { date: "2026-03-01", byAgent: { ag_a: 2, ag_b: 2 } },
      { date: "2026-03-02", byAgent: { ag_x: 1 } },
      { date: "2026-03-03", byAgent: {} },
    ];
    const [busy, unknown, empty] = chartColumns(series, agents);
    expect(busy?.bars.map((bar) => [bar.heightPct, bar.color])).toEqual([
      [50, agentColor(0)],
      [50, agentColor(1)],
    ]);
    expect(busy?.tooltip).toBe("2026-03-01 — 4 done: @a 2, @b 2");
    expect(unknown?.bars[0]).toMatchObject({ heightPct: 25, color: "var(--color-accent)" });
    expect(unknown?.tooltip).toBe("2026-03-02 — 1 done: @ag_x 1");
    expect(empty?.tooltip).toBe("2026-03-03 — 0 done");
  });

  it("labels every day of a short range but only the firsts of the month of a long one", () => {
    expect(chartColumns(days(7, "2026-02-26"), agents).map((column) => column.label)).toEqual([
      "02-26",
      "02-27",
      "02-28",
      "03-01",
      "03-02",
      "03-03",
      "03-04",
    ]);
    const long = chartColumns(days(90, "2026-01-10"), agents).filter((column) => column.label !== "");
    expect(long.map((column) => column.label)).toEqual(["02-01", "03-01", "04-01"]);
  });
});
