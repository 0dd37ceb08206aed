import { useQuery, useQueryClient } from "@tanstack/react-query";
import { ChevronDown, ChevronRight } from "lucide-react";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "../state/index.ts";
import { errorText } from "./errorText.ts";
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
  const [saving, setSaving] = useState(false);
  const text = useQuery(skillQueries.detail(agentId, skill.name, api.get, open));
  const refreshList = () => client.invalidateQueries({ queryKey: skillQueries.list(agentId).queryKey });
  const path = apiPath`/agents/${agentId}/skills/${skill.name}`;

  const save = async () => {
    if (draft === null) return;
    setSaving(true);
    try {
      await api.put(path, { markdown: draft });
      await Promise.all([client.invalidateQueries({ queryKey: skillQueries.detail(agentId, skill.name).queryKey }), refreshList()]);
      setDraft(null);
    } catch (failure) {
      alert(`Save failed: ${errorText(failure)}`);
    } finally {
      setSaving(false);
    }
  };

  const remove = async () => {
    if (!confirm(`Delete the ${skill.name} skill for this agent?`)) return;
    try {
      await api.del(path);
      await refreshList();
    } catch (failure) {
      alert(`Delete failed: ${errorText(failure)}`);
    }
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
                  <button type="button" className="btn sm" onClick={() => void remove()}>
                    Delete
                  </button>
                )}
                <button
                  type="button"
                  className="btn sm"
                  disabled={text.data === undefined}
                  onClick={() => setDraft(text.data ?? "")}
                >
                  Edit
                </button>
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
                <button type="button" className="btn sm" disabled={saving} onClick={() => setDraft(null)}>
                  Cancel
                </button>
                <button type="button" className="btn sm primary" disabled={saving} onClick={() => void save()}>
                  {saving ? "Saving…" : "Save"}
                </button>
              </div>
            </>
          )}
        </div>
      )}
    </div>
  );
}
