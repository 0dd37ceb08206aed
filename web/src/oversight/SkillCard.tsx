import { useQuery, useQueryClient } from "@tanstack/react-query";
import { ChevronDown, ChevronRight } from "lucide-react";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { Button, failureMessage } from "../ui/index.ts";
import { skillQueries } from "./skillQueries.ts";
import { CORE_SKILL, type Skill } from "./skillRules.ts";
import "./skills.css";

export interface SkillCardProps {
  agentId: string;
  skill: Skill;
  alert?: (text: string) => void;
  confirm?: (text: string) => boolean;
}

/** One skill: opened to read its Markdown, edited in place, or deleted. */
export function SkillCard({
  agentId,
  skill,
  alert = (text) => window.alert(text),
  confirm = (text) => window.confirm(text),
}: SkillCardProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const core = skill.name === CORE_SKILL;
  const [open, setOpen] = useState(core);
  const [draft, setDraft] = useState<string | null>(null);
  const text = useQuery(skillQueries.detail(agentId, skill.name, api.get, open));
  const refreshList = () => client.invalidateQueries({ queryKey: skillQueries.list(agentId).queryKey });
  const path = apiPath`/agents/${agentId}/skills/${skill.name}`;

  // A failed save keeps the editor open with the text; failures are alerted.
  const saveSave = useSave({
    mutationFn: (markdown: string) => api.put(path, { markdown }),
    onSuccess: async () => {
      await Promise.all([client.invalidateQueries({ queryKey: skillQueries.detail(agentId, skill.name).queryKey }), refreshList()]);
      setDraft(null);
    },
    onError: (failure) => alert(`Save failed: ${failureMessage(failure)}`),
  });
  const removal = useSave({
    mutationFn: () => api.del(path),
    onSuccess: refreshList,
    onError: (failure) => alert(`Delete failed: ${failureMessage(failure)}`),
  });
  const saving = saveSave.busy;
  const save = () => {
    if (draft !== null) void saveSave.run(draft);
  };
  const remove = () => {
    if (confirm(`Delete the ${skill.name} skill for this agent?`)) void removal.run();
  };

  const summary = skill.summary !== "" ? skill.summary : skill.hasDescription ? "" : "(missing DESCRIPTION.md)";

  return (
    <div className="skill-card" data-testid="skill-card" data-skill={skill.name}>
      <button type="button" className="skill-card-head" aria-expanded={open} onClick={() => setOpen(!open)}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        <code>{skill.name}</code>
        {core && <span className="tag">core</span>}
        {summary !== "" && <span className="skill-summary">{summary}</span>}
      </button>
      {open && (
        <div className="skill-card-body">
          {draft === null ? (
            <>
              <pre className="skill-md">{text.data ?? "Loading…"}</pre>
              <div className="skill-actions">
                {!core && (
                  <Button disabled={removal.busy} onClick={remove}>
                    Delete
                  </Button>
                )}
                <Button disabled={text.data === undefined} onClick={() => setDraft(text.data ?? "")}>
                  Edit
                </Button>
              </div>
            </>
          ) : (
            <>
              <textarea
                className="skill-editor"
                spellCheck={false}
                aria-label="Skill markdown"
                value={draft}
                disabled={saving}
                onChange={(event) => setDraft(event.target.value)}
              />
              <div className="skill-actions">
                <Button disabled={saving} onClick={() => setDraft(null)}>
                  Cancel
                </Button>
                <Button variant="primary" disabled={saving} onClick={save}>
                  {saving ? "Saving…" : "Save"}
                </Button>
              </div>
            </>
          )}
        </div>
      )}
    </div>
  );
}
