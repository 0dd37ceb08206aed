import { describe, expect, it } from "vitest";
import {
  budgetPatch,
  budgetText,
  flattenBotSources,
  hasColdBots,
  listenWarning,
  parseBudget,
  runStateChip,
  spendBarPercent,
  spendLevel,
  type BudgetInput,
  type LinkedBot,
} from "./botRules.ts";

describe("parseBudget", () => {
  it.each<[string, BudgetInput]>([
    ["", { ok: true, kind: "default" }],
    ["Default", { ok: true, kind: "default" }],
    ["  기본  ", { ok: true, kind: "default" }],
    ["기본값", { ok: true, kind: "default" }],
    ["UNLIMITED", { ok: true, kind: "unlimited" }],
    ["무제한", { ok: true, kind: "unlimited" }],
    ["$5", { ok: true, kind: "amount", usd: 5 }],
    ["5 usd", { ok: true, kind: "amount", usd: 5 }],
    ["$ 12.50usd", { ok: true, kind: "amount", usd: 12.5 }],
    ["0 USD", { ok: true, kind: "amount", usd: 0 }],
    ["1000000", { ok: true, kind: "amount", usd: 1_000_000 }],
    ["$1000000", { ok: true, kind: "amount", usd: 1_000_000 }],
  ])("%j is accepted", (text, input) => {
    expect(parseBudget(text)).toEqual(input);
  });

  it.each(["USD 0", "1,000", "5.", ".5", "5.123", "-5", "1e3", "1000000.01", "$1000000.01", "５", "five"])("%j is refused", (text) => {
    expect(parseBudget(text)).toEqual({ ok: false, reason: "invalid" });
  });
});

describe("budgetPatch", () => {
  it.each<[string, Extract<BudgetInput, { ok: true }>, object]>([
    ["the default sends no budget key", { ok: true, kind: "default" }, {}],
    ["unlimited sends null", { ok: true, kind: "unlimited" }, { budgetUsdMonth: null }],
    ["an amount sends the number", { ok: true, kind: "amount", usd: 12.5 }, { budgetUsdMonth: 12.5 }],
    ["zero is an amount", { ok: true, kind: "amount", usd: 0 }, { budgetUsdMonth: 0 }],
  ])("%s", (_name, input, patch) => {
    expect(budgetPatch(input)).toStrictEqual(patch);
  });
});

describe("budget and spend texts", () => {
  it.each<[number | null, string]>([
    [20, "$20 / month"],
    [20.5, "$20.50 / month"],
    [null, "Unlimited"],
  ])("budget %s reads %j", (budget, text) => {
    expect(budgetText(budget, "en")).toBe(text);
  });

  it.each<[number, number | null, string, number | null, string]>([
    [0.004, 10, "<$0.01 used this month (est.)", 0.0004, "ok"],
    [0, 10, "$0.00 used this month (est.)", 0, "ok"],
    [7.99, 10, "$7.99 used this month (est.)", 0.799, "ok"],
    [8, 10, "$8.00 used this month (est.)", 0.8, "warn"],
    [10, 10, "$10.00 used this month (est.)", 1, "stop"],
    [3, null, "$3.00 used this month (est.)", null, "ok"],
    [3, 0, "$3.00 used this month (est.)", null, "ok"],
  ])("spent %s of %s", (spent, budget, text, ratio, level) => {
    const result = spendLevel(spent, budget, "en");
    expect(result.text).toBe(text);
    expect(result.level).toBe(level);
    if (ratio === null) expect(result.ratio).toBeNull();
    else expect(result.ratio).toBeCloseTo(ratio);
  });

  it("the bar is capped at a full width", () => {
    expect([spendBarPercent(0.004), spendBarPercent(0.456), spendBarPercent(2.5)]).toEqual([0, 46, 100]);
  });

  it("spend reads in Korean too", () => {
    expect(spendLevel(1, 2, "ko").text).toBe("이번 달 $1.00 사용(추정)");
  });
});

describe("run states and listen modes", () => {
  it.each([
    ["running", "Running", "ok"],
    ["starting", "Waking up", "info"],
    ["stopping", "Stopping", "warn"],
    ["stopped", "Off", "muted"],
    ["paused", "Unknown", "muted"],
    [undefined, "Unknown", "muted"],
  ])("%s shows %j in tone %s", (state, label, tone) => {
    expect(runStateChip(state, "en")).toEqual({ label, tone });
  });

  it("warns only for watching everything", () => {
    expect(listenWarning("all", "en")).toMatch(/^The bot may react to every message/);
    expect(listenWarning("thread", "en")).toBeNull();
  });

  it("cold bots are off or waking, and not stale", () => {
    const bot = (runState: string, stale = false) => ({ runState, stale }) as LinkedBot;
    expect(hasColdBots([bot("running"), bot("stopped", true)])).toBe(false);
    expect(hasColdBots([bot("running"), bot("starting")])).toBe(true);
  });
});

describe("flattenBotSources", () => {
  it("gives one row per bot, in source then bot order, with the source's run state", () => {
    expect(
      flattenBotSources([
        {
          botWorkspaceId: "w1",
          name: "Home",
          runState: "running",
          bots: [
            { botId: "b1", name: "Ann", linkedInTeam: true },
            { botId: "b2", name: "Bo", linkedInTeam: false },
          ],
        },
        { botWorkspaceId: "w2", name: "Lab", runState: "paused", bots: [{ botId: "b1", name: "Cy", linkedInTeam: false }] },
      ]),
    ).toEqual([
      { botWorkspaceId: "w1", workspaceName: "Home", runState: "running", botId: "b1", botName: "Ann", linked: true },
      { botWorkspaceId: "w1", workspaceName: "Home", runState: "running", botId: "b2", botName: "Bo", linked: false },
      { botWorkspaceId: "w2", workspaceName: "Lab", runState: "unknown", botId: "b1", botName: "Cy", linked: false },
    ]);
  });
});
