import type { ReactNode } from "react";
import { useNavigate } from "react-router";
import { scrubAgentText } from "../render/index.ts";
import { Avatar } from "../ui/index.ts";
import { AgentApprovals } from "./AgentApprovals.tsx";
import { AgentBudgetSection } from "./AgentBudgetSection.tsx";
import { AgentPolicySection } from "./AgentPolicySection.tsx";
import type { AgentDetail } from "./agentPolicyRecords.ts";
import { AgentToolbar } from "./AgentToolbar.tsx";
import { HeartbeatSection } from "./HeartbeatSection.tsx";
import { RecentRuns } from "./RecentRuns.tsx";
import "./agentDialogs.css";
import "./agentPage.css";

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="agent-section">
      <h2>{title}</h2>
      {children}
    </section>
  );
}

export interface AgentDetailViewProps {
  detail: AgentDetail;
  readOnly: boolean;
  refresh: () => void;
}

/** One agent: its head, toolbar, settings, approvals and recent runs. */
export function AgentDetailView({ detail, readOnly, refresh }: AgentDetailViewProps) {
  const navigate = useNavigate();
  const { agent, channels } = detail;
  const paused = agent.status === "paused";
  const brief = scrubAgentText(agent.brief);

  return (
    <div className="agent-page-column">
      <header className="agent-head">
        <Avatar name={agent.name} agent size="xl" photoUrl={agent.photoUrl} />
        <div className="agent-head-text">
          <div className="agent-title-row">
            <h1>{agent.name}</h1>
            <span className="chip">@{agent.handle}</span>
            <span className={paused ? "chip paused" : "chip"} data-testid="agent-status">
              {agent.status}
            </span>
          </div>
          <p className="agent-runtime">{[agent.kind, agent.adapter, agent.model === "" ? "unspecified model" : agent.model].join(" · ")}</p>
        </div>
      </header>
      <AgentToolbar agentId={agent.id} handle={agent.handle} paused={paused} readOnly={readOnly} refresh={refresh} />
      <div className="agent-grid">
        <Section title="Brief">
          <p className="agent-brief">{brief.trim() === "" ? "—" : brief}</p>
        </Section>
        {agent.scopes !== null && (
          <Section title="Scopes">
            <div className="agent-chips">
              {agent.scopes.map((scope) => (
                <code key={scope} className="chip">
                  {scope}
                </code>
              ))}
            </div>
          </Section>
        )}
        <Section title="Channels">
          {channels.length === 0 ? (
            <p className="agent-empty">none yet</p>
          ) : (
            <div className="agent-chips">
              {channels.map((channel) => (
                <button
                  key={channel.id}
                  type="button"
                  className="chip"
                  onClick={() => void navigate(`/c/${encodeURIComponent(channel.id)}`)}
                >
                  {channel.kind === "channel" ? `#${channel.name}` : "dm"}
                </button>
              ))}
            </div>
          )}
        </Section>
        {agent.heartbeatIntervalSec !== null && (
          <Section title="Heartbeat">
            <HeartbeatSection
              key={agent.id}
              agentId={agent.id}
              intervalSec={agent.heartbeatIntervalSec}
              readOnly={readOnly}
              onSaved={refresh}
            />
          </Section>
        )}
        {agent.configJson !== null && (
          <Section title="Bot policy">
            <AgentPolicySection
              key={agent.id}
              agentId={agent.id}
              config={agent.configJson}
              offerDm={agent.adapter === "vorsanta"}
              readOnly={readOnly}
              onSaved={refresh}
            />
          </Section>
        )}
        {agent.budgetUsdMonth !== undefined && (
          <Section title="Monthly budget">
            <AgentBudgetSection
              key={agent.id}
              agentId={agent.id}
              budget={agent.budgetUsdMonth}
              pausedForBudget={paused && agent.pauseReason === "budget"}
              readOnly={readOnly}
              onSaved={refresh}
            />
          </Section>
        )}
      </div>
      <AgentApprovals agentId={agent.id} readOnly={readOnly} />
      <section className="agent-section">
        <h2>Recent runs</h2>
        <RecentRuns runs={detail.recentRuns} />
      </section>
    </div>
  );
}
