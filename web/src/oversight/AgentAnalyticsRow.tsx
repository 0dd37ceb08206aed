import { Link } from "react-router";
import { Avatar } from "../ui/index.ts";
import { formatUsd, openTasks, spendTone, spendTooltip, timeAgo, triggersText, type AgentEntry } from "./analyticsRules.ts";
import "./analytics.css";

export interface AgentAnalyticsRowProps {
  agent: AgentEntry;
  spectator: boolean;
  now: number;
}

/** One agent's figures in the agents table. */
export function AgentAnalyticsRow({ agent, spectator, now }: AgentAnalyticsRowProps) {
  const open = agent.tasksOpen;
  return (
    <tr data-testid="ana-agent-row">
      <td>
        <Link to={`/agents/${encodeURIComponent(agent.id)}`} className="ana-agent">
          <Avatar name={agent.name} agent size="sm" status={agent.status} />
          <strong>{agent.name}</strong>
          <span className="muted">@{agent.handle}</span>
        </Link>
      </td>
      <td className="ana-num tone-ok">{agent.tasksCompleted}</td>
      <td className="ana-num" title={`backlog ${open.backlog} · in progress ${open.in_progress} · review ${open.review}`}>
        {openTasks(agent)}
      </td>
      <td className="ana-num" title={triggersText(agent.runs.byTrigger, false)}>
        {agent.runs.total}
        {agent.runs.failed > 0 && <span className="tone-err"> ({agent.runs.failed}✗)</span>}
      </td>
      <td className="ana-num">{agent.actionsApplied}</td>
      <td className="ana-num">{agent.messages}</td>
      <td className="ana-num">{agent.taskComments}</td>
      <td className="ana-num">
        {agent.approvalsPending > 0 ? (
          <Link to="/approvals" className="tone-warn">
            {agent.approvalsPending}
          </Link>
        ) : (
          0
        )}
      </td>
      {!spectator && (
        <td className="ana-num" title={spendTooltip(agent)}>
          {formatUsd(agent.costUsdMonth)}
          {agent.budgetUsdMonth !== null && <span className={`tone-${spendTone(agent)}`}> / {formatUsd(agent.budgetUsdMonth)}</span>}
        </td>
      )}
      <td className="ana-num muted">{timeAgo(agent.lastActiveAt, now)}</td>
    </tr>
  );
}
