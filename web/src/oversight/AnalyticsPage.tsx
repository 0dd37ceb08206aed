import { BarChart3, CheckCircle2, ListTodo, PlayCircle, Zap } from "lucide-react";
import { useState } from "react";
import { Link } from "react-router";
import { useAnalytics, useIsSpectator, useNow } from "../state/index.ts";
import { SegmentedControl } from "../ui/index.ts";
import { AgentAnalyticsRow } from "./AgentAnalyticsRow.tsx";
import { analyticsReportOf, type AnalyticsReport } from "./analyticsReport.ts";
import { formatUsd, runsCard, skippedText, timeAgo, triggersText } from "./analyticsRules.ts";
import { CompletionsChart } from "./CompletionsChart.tsx";
import { StatCard } from "./StatCard.tsx";
import "./analytics.css";
import "./oversight.css";

type Range = "7" | "30" | "90";

// Ages are shown in whole minutes, and so stay within ten seconds of the truth.
const AGE_STEP_MS = 10_000;

const RANGES = [
  { value: "7", label: "7d" },
  { value: "30", label: "30d" },
  { value: "90", label: "90d" },
] as const;

/** The route "/analytics": what the workspace's agents did over the last 7, 30 or 90 days. */
export function AnalyticsPage() {
  const [range, setRange] = useState<Range>("30");
  const query = useAnalytics(Number(range));
  const spectator = useIsSpectator();
  const report = analyticsReportOf(query.data);

  return (
    <div className="workspace screen-page oversight-page analytics-page">
      <header className="chan-head">
        <div className="ch-title">
          <BarChart3 size={18} aria-hidden="true" />
          <h1>Analytics</h1>
        </div>
        <div className="ch-right">
          <SegmentedControl size="sm" aria-label="Time range" options={RANGES} value={range} onChange={setRange} />
        </div>
      </header>
      <div className="oversight-body">
        {query.isLoading && <p className="ana-empty">Loading…</p>}
        {report !== null && <ReportView report={report} spectator={spectator} />}
      </div>
    </div>
  );
}

function ReportView({ report, spectator }: { report: AnalyticsReport; spectator: boolean }) {
  const { totals, agents } = report;
  const runs = runsCard(totals.runs, totals.failedRuns);
  const now = useNow(AGE_STEP_MS);

  return (
    <div className="ana-report">
      <div className={spectator ? "ana-cards four" : "ana-cards"}>
        <StatCard
          icon={<CheckCircle2 size={14} aria-hidden="true" />}
          label="Tasks completed by agents"
          value={totals.tasksCompleted}
          sub={totals.tasksCompletedByHumans > 0 ? `+${totals.tasksCompletedByHumans} by humans` : undefined}
          tone="ok"
        />
        <StatCard icon={<Zap size={14} aria-hidden="true" />} label="Actions applied" value={totals.actionsApplied} tone="accent" />
        <StatCard
          icon={<PlayCircle size={14} aria-hidden="true" />}
          label="Agent runs"
          value={totals.runs}
          sub={runs.sub}
          tone={runs.tone}
        />
        <StatCard icon={<ListTodo size={14} aria-hidden="true" />} label="Open tasks" value={totals.openTasks} tone="warn" />
        {!spectator && (
          <StatCard
            icon={<Zap size={14} aria-hidden="true" />}
            label="Model spend this month"
            value={formatUsd(totals.costUsdMonth)}
            sub={`${formatUsd(totals.costUsdRange)} in range`}
            tone="muted"
          />
        )}
      </div>

      <h2 className="ana-h">Tasks completed per day</h2>
      {totals.tasksCompleted === 0 ? (
        <p className="ana-empty">No agent task completions in this range yet.</p>
      ) : (
        <CompletionsChart series={report.series} agents={agents} />
      )}

      <h2 className="ana-h">Agents</h2>
      {agents.length === 0 ? (
        <p className="ana-empty">No agents in this workspace.</p>
      ) : (
        <div className="ana-table-wrap">
          <table className="ana-table">
            <thead>
              <tr>
                <th>Agent</th>
                <th className="ana-num">Done</th>
                <th className="ana-num">Open</th>
                <th className="ana-num">Runs</th>
                <th className="ana-num">Actions</th>
                <th className="ana-num">Msgs</th>
                <th className="ana-num">Comments</th>
                <th className="ana-num">Approvals</th>
                {!spectator && (
                  <th className="ana-num" title="Reported model spend where available; otherwise the platform estimate">
                    Spend (mo)
                  </th>
                )}
                <th className="ana-num">Last active</th>
              </tr>
            </thead>
            <tbody>
              {agents.map((agent) => (
                <AgentAnalyticsRow key={agent.id} agent={agent} spectator={spectator} now={now} />
              ))}
            </tbody>
          </table>
        </div>
      )}

      {!spectator && (
        <>
          <h2 className="ana-h">Debugging</h2>
          <div className="ana-table-wrap">
            <table className="ana-table" data-testid="ana-debugging">
              <thead>
                <tr>
                  <th>Agent</th>
                  <th>Triggers</th>
                  <th className="ana-num">Skipped (idle)</th>
                  <th className="ana-num">Runs w/ errors</th>
                  <th className="ana-num">Failed</th>
                  <th className="ana-num">Avg run</th>
                </tr>
              </thead>
              <tbody>
                {agents.map((agent) => (
                  <tr key={agent.id}>
                    <td>@{agent.handle}</td>
                    <td>{triggersText(agent.runs.byTrigger, true) || "—"}</td>
                    <td className="ana-num" title="Heartbeats skipped because nothing changed — no LLM call made">
                      {skippedText(agent)}
                    </td>
                    <td className={agent.runsWithErrors > 0 ? "ana-num tone-warn" : "ana-num"}>{agent.runsWithErrors}</td>
                    <td className={agent.runs.failed > 0 ? "ana-num tone-err" : "ana-num"}>{agent.runs.failed}</td>
                    <td className="ana-num">{agent.avgRunSec > 0 ? `${agent.avgRunSec}s` : "—"}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          {report.topErrors.length > 0 && (
            <>
              <h3 className="ana-h small">Top run errors (normalized)</h3>
              <ul className="ana-errlist">
                {report.topErrors.map((error) => (
                  <li key={error.reason}>
                    <span className="ana-errcount">{error.count}×</span>
                    <span className="ana-errmsg">{error.reason}</span>
                    <span className="ana-erragents">{error.agents.map((handle) => `@${handle}`).join(" ")}</span>
                  </li>
                ))}
              </ul>
            </>
          )}
        </>
      )}

      <h2 className="ana-h">Recent completions</h2>
      {report.recentCompletions.length === 0 ? (
        <p className="ana-empty">Nothing marked done in this range.</p>
      ) : (
        <ul className="ana-completions">
          {report.recentCompletions.map((completion) => (
            <li key={`${completion.taskId}-${completion.ts}`}>
              <CheckCircle2 size={14} className="tone-ok" aria-hidden="true" />
              <Link to={`/board?${new URLSearchParams({ task: completion.taskId }).toString()}`}>{completion.title}</Link>
              <span className="muted">
                by @{completion.byHandle}
                {completion.byKind === "user" ? " (human)" : ""}
              </span>
              <span className="ana-when muted">{timeAgo(completion.ts, now)}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
