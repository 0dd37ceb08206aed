/** Figures, colours and texts of the analytics page, worked out from one report. */

export interface AgentEntry {
  id: string;
  name: string;
  handle: string;
  status: string;
  tasksCompleted: number;
  tasksOpen: { backlog: number; in_progress: number; review: number };
  runs: { total: number; failed: number; byTrigger: Record<string, number> };
  actionsApplied: number;
  messages: number;
  taskComments: number;
  approvalsPending: number;
  costUsdMonth: number;
  budgetUsdMonth: number | null;
  pauseReason: string;
  lastActiveAt: string | null;
  skippedRuns: number;
  runsWithErrors: number;
  avgRunSec: number;
}

export interface SeriesDay {
  date: string;
  byAgent: Record<string, number>;
}

/** The colour of the agent at `index` of the report's agents. */
export function agentColor(index: number): string {
  return `hsl(${(index * 73 + 12) % 360} 48% 52%)`;
}

export function formatUsd(amount: number): string {
  if (amount === 0) return "$0";
  if (amount < 0.01) return "<$0.01";
  return `$${amount.toFixed(2)}`;
}

/** "never", "just now", "5m ago", "3h ago" or "2d ago". */
export function timeAgo(at: string | null | undefined, now: number): string {
  if (at === null || at === undefined || at === "") return "never";
  const time = Date.parse(at);
  if (Number.isNaN(time)) return "never";
  const seconds = Math.floor((now - time) / 1000);
  if (seconds < 60) return "just now";
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
  if (seconds < 86400) return `${Math.floor(seconds / 3600)}h ago`;
  return `${Math.floor(seconds / 86400)}d ago`;
}

/** The failed runs' share in whole percent; 0 without runs. */
export function failureShare(runs: number, failed: number): number {
  return runs > 0 ? Math.round((failed / runs) * 100) : 0;
}

export type Tone = "ok" | "warn" | "err" | "accent" | "muted";

export function runsCard(runs: number, failed: number): { sub: string; tone: Tone } {
  const share = failureShare(runs, failed);
  return { sub: failed > 0 ? `${share}% failed` : "0 failed", tone: share > 10 ? "err" : "muted" };
}

export interface ChartBar {
  agentId: string;
  count: number;
  heightPct: number;
  color: string;
}

export interface ChartColumn {
  date: string;
  total: number;
  bars: ChartBar[];
  tooltip: string;
  label: string;
}

const ACCENT = "var(--color-accent)";

const dayTotal = (day: SeriesDay) => Object.values(day.byAgent).reduce((sum, count) => sum + count, 0);

/** The stacked columns of completions per day, scaled to the busiest day. */
export function chartColumns(series: readonly SeriesDay[], agents: readonly AgentEntry[]): ChartColumn[] {
  const most = Math.max(1, ...series.map(dayTotal));
  const indexOf = new Map(agents.map((agent, index) => [agent.id, index]));
  const handleOf = new Map(agents.map((agent) => [agent.id, agent.handle]));
  const short = series.length <= 14;
  return series.map((day) => {
    const total = dayTotal(day);
    const entries = Object.entries(day.byAgent);
    const who = entries.map(([id, count]) => `@${handleOf.get(id) ?? id} ${count}`).join(", ");
    return {
      date: day.date,
      total,
      bars: entries.map(([agentId, count]) => {
        const index = indexOf.get(agentId);
        return { agentId, count, heightPct: (count / most) * 100, color: index === undefined ? ACCENT : agentColor(index) };
      }),
      tooltip: `${day.date} — ${total} done${total !== 0 ? `: ${who}` : ""}`,
      label: short || day.date.slice(8, 10) === "01" ? day.date.slice(5) : "",
    };
  });
}

export function openTasks(agent: AgentEntry): number {
  return agent.tasksOpen.backlog + agent.tasksOpen.in_progress + agent.tasksOpen.review;
}

export function triggersText(byTrigger: Record<string, number>, sorted: boolean): string {
  const entries = Object.entries(byTrigger);
  if (sorted) entries.sort((a, b) => b[1] - a[1]);
  return entries.map(([trigger, count]) => `${trigger} ${count}`).join(" · ");
}

/** The colour of an agent's spend against its budget. */
export function spendTone(agent: AgentEntry): Tone {
  const budget = agent.budgetUsdMonth;
  if (budget === null) return "muted";
  if (agent.pauseReason === "budget" || agent.costUsdMonth >= budget) return "err";
  if (agent.costUsdMonth >= budget * 0.8) return "warn";
  return "muted";
}

export function spendTooltip(agent: AgentEntry): string {
  return agent.budgetUsdMonth === null
    ? "Model spend this month — reported where available; otherwise estimated"
    : `$${agent.costUsdMonth.toFixed(2)} of $${agent.budgetUsdMonth.toFixed(2)} monthly budget (reported where available; otherwise estimated)`;
}

export function skippedText(agent: AgentEntry): string {
  const share = agent.runs.total > 0 ? ` (${Math.round((agent.skippedRuns / agent.runs.total) * 100)}%)` : "";
  return `${agent.skippedRuns}${share}`;
}
