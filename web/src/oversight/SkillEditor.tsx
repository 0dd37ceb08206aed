import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { Button, failureMessage } from "../ui/index.ts";
import { isValidSkillName, NEW_SKILL_TEMPLATE, normalizeSkillName, replaceQuestion } from "./skillRules.ts";
import "./oversight.css";
import "./skills.css";

export interface SkillEditorProps {
  agentId: string;
  /** The names the agent already has; writing one of them asks before replacing it. */
  existing: readonly string[];
  onDone: (created: boolean) => void;
  confirm?: (text: string) => boolean;
}

const INVALID_NAME = "Name must be alphanumeric with . _ - only.";

/** A new skill: its name and Markdown, from a template. */
export function SkillEditor({ agentId, existing, onDone, confirm = (text) => window.confirm(text) }: SkillEditorProps) {
  const { api } = useClientDeps();
  const [name, setName] = useState("");
  const [markdown, setMarkdown] = useState(NEW_SKILL_TEMPLATE);
  const save = useSave({
    mutationFn: async (skill: { name: string; markdown: string }) => {
      // Refused before it is sent; the sentence stands as the failure's message.
      if (!isValidSkillName(skill.name)) throw new Error(INVALID_NAME);
      await api.put(apiPath`/agents/${agentId}/skills/${skill.name}`, { markdown: skill.markdown });
    },
    onSuccess: () => onDone(true),
  });
  const creating = save.busy;

  const create = () => {
    if (isValidSkillName(name) && existing.includes(name) && !confirm(replaceQuestion(name))) return;
    void save.run({ name, markdown });
  };

  return (
    <div className="skill-card editing" data-testid="skill-editor">
      <div className="skill-card-head">
        <label className="skill-name-field">
          name:
          <input
            autoFocus
            placeholder="my-skill"
            aria-label="Skill name"
            value={name}
            disabled={creating}
            onChange={(event) => setName(normalizeSkillName(event.target.value))}
          />
        </label>
        <div className="skill-actions">
          <Button disabled={creating} onClick={() => onDone(false)}>
            Cancel
          </Button>
          <Button variant="primary" disabled={creating || name === ""} onClick={create}>
            {creating ? "Creating…" : "Create"}
          </Button>
        </div>
      </div>
      <div className="skill-card-body">
        <textarea
          className="skill-editor"
          spellCheck={false}
          aria-label="Skill markdown"
          value={markdown}
          disabled={creating}
          onChange={(event) => setMarkdown(event.target.value)}
        />
        {save.error !== null && (
          <p className="oversight-error" role="alert">
            {failureMessage(save.error)}
          </p>
        )}
      </div>
    </div>
  );
}
