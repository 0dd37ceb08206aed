import { BookOpen } from "lucide-react";
import { useAgents } from "../state/index.ts";
import { errorText as errorSentence, LoadState } from "../ui/index.ts";
import { AgentSkillsBlock } from "./AgentSkillsBlock.tsx";
import { hermesAgents } from "./skillRules.ts";
import "./analytics.css";
import "./oversight.css";
import "./skills.css";

/** The route "/skills": the Markdown skills of the workspace's Hermes agents. */
export function SkillsPage() {
  const query = useAgents();
  const shown = hermesAgents(query.data);
  const count = shown.kind === "agents" ? shown.agents.length : 0;

  return (
    <div className="workspace screen-page oversight-page skills-page">
      <header className="chan-head">
        <div className="ch-title">
          <BookOpen size={18} aria-hidden="true" />
          <h1>Skills</h1>
        </div>
        <div className="ch-meta">
          {count} agent{count === 1 ? "" : "s"} — only Vorsanta-managed skills shown (the bundled Hermes pack is hidden).
        </div>
      </header>
      <div className="oversight-body">
        <LoadState query={query} describe={errorSentence} className="oversight-empty">
          {shown.kind === "admins-only" && <p className="oversight-empty">Skills are managed by workspace admins.</p>}
          {shown.kind === "none" && <p className="oversight-empty">No Hermes agents in this workspace yet.</p>}
          {shown.kind === "agents" && (
            <div className="skills-column">
              {shown.agents.map((agent) => (
                <AgentSkillsBlock key={agent.id} agent={agent} />
              ))}
            </div>
          )}
        </LoadState>
      </div>
    </div>
  );
}
