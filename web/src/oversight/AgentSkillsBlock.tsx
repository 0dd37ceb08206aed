import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { Avatar, Button, errorText, failureMessage, LoadState } from "../ui/index.ts";
import { SkillCard } from "./SkillCard.tsx";
import { SkillEditor } from "./SkillEditor.tsx";
import { skillQueries } from "./skillQueries.ts";
import { equipOutcome, skillCountText, skillsOf, type HermesAgent } from "./skillRules.ts";
import "./analytics.css";
import "./skills.css";

/** One Hermes agent's skills: re-equip the core skill, add, view, edit and delete. */
export function AgentSkillsBlock({ agent }: { agent: HermesAgent }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const list = useQuery(skillQueries.list(agent.id, api.get));
  const skills = skillsOf(list.data);
  const [adding, setAdding] = useState(false);
  const [equipped, setEquipped] = useState<string | null>(null);
  const refresh = () => client.invalidateQueries({ queryKey: skillQueries.list(agent.id).queryKey });
  const equipSave = useSave({
    mutationFn: () => api.post(apiPath`/agents/${agent.id}/equip`),
    onSuccess: async (reply) => {
      setEquipped(equipOutcome(reply));
      await refresh();
    },
  });
  const equipping = equipSave.busy;
  const equipLine = equipSave.error !== null ? `Failed: ${failureMessage(equipSave.error)}` : equipped;
  const equip = () => equipSave.run();

  return (
    <section className="agent-block" data-testid="agent-skills" data-agent-id={agent.id}>
      <header className="agent-block-head">
        <Avatar name={agent.name} agent size="sm" status={agent.status} />
        <strong>{agent.name}</strong>
        <span className="muted">@{agent.handle}</span>
        {agent.title !== "" && <span className="muted">· {agent.title}</span>}
        <span className="muted agent-block-count">{skillCountText(skills.length)}</span>
        <div className="skill-actions">
          <Button title="Reinstall the Vorsanta skill and re-register the MCP server" disabled={equipping} onClick={() => void equip()}>
            {equipping ? "Equipping…" : "Re-equip"}
          </Button>
          <Button variant="primary" onClick={() => setAdding(true)}>
            Add skill
          </Button>
        </div>
      </header>
      {equipLine !== null && <p className="skill-equip-line">{equipLine}</p>}
      <LoadState query={list} describe={errorText} className="ana-empty" loadingText="Loading skills…">
        {skills.length === 0 && !adding && (
          <p className="ana-empty">
            No skills yet. Hit <strong>Re-equip</strong> to install the core <code>quenderlyn</code> skill, or <strong>Add skill</strong> to
            drop in custom markdown.
          </p>
        )}
        {skills.map((skill) => (
          <SkillCard key={skill.name} agentId={agent.id} skill={skill} />
        ))}
      </LoadState>
      {adding && (
        <SkillEditor
          agentId={agent.id}
          existing={skills.map((skill) => skill.name)}
          onDone={(created) => {
            setAdding(false);
            if (created) void refresh();
          }}
        />
      )}
    </section>
  );
}
