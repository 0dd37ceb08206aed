import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { FormActions, LabeledField, RegistrySection } from "../automation/index.ts";
import { useAgents, useClientDeps, useIsSpectator, useSave, useServerDraft } from "../state/index.ts";
import { Button, failureText, Modal } from "../ui/index.ts";
import { boardQueries } from "../work/index.ts";
import { PageHeader } from "./PageHeader.tsx";
import { browserDialogs, type PlatformDialogs } from "./platformDialogs.ts";
import { StageRulesFieldset } from "./StageRulesFieldset.tsx";
import {
  agentName,
  draftOf,
  stageBody,
  stageSettingsOf,
  verificationChoices,
  type BoardStageSettings,
  type StageDraft,
} from "./stageRules.ts";
import "./platform.css";

interface AgentChoice {
  id: string;
  name: string;
}

function agentChoices(reply: unknown): AgentChoice[] {
  const agents = (reply as { agents?: { id?: unknown; name?: unknown }[] } | undefined)?.agents ?? [];
  return agents.flatMap((agent) =>
    typeof agent.id === "string" && typeof agent.name === "string" ? [{ id: agent.id, name: agent.name }] : [],
  );
}

interface StageDialogProps {
  stage: BoardStageSettings;
  stages: readonly BoardStageSettings[];
  agents: readonly AgentChoice[];
  dialogs: PlatformDialogs;
  onClose: () => void;
}

/** "Configure": edits one stage, following its stored copy until edited, and saves it whole. */
function StageDialog({ stage, stages, agents, dialogs, onClose }: StageDialogProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  // A failure leaves the dialog open with what was typed.
  const stageSave = useSave({
    mutationFn: (edited: StageDraft) => api.put(apiPath`/board-stages/${stage.stage}`, stageBody(edited)),
    onSuccess: async () => {
      await client.invalidateQueries({ queryKey: boardQueries.stages().queryKey });
      onClose();
    },
    onError: (error) => dialogs.alert(failureText("Save stage", error)),
  });
  const form = useServerDraft(draftOf(stage), stageSave);
  const draft = form.value;
  const edit = (fields: Partial<StageDraft>) => form.edit((current) => ({ ...current, ...fields }));
  const saving = stageSave.busy;
  const save = () => form.submit();

  return (
    <Modal onClose={onClose} className="stage-dialog" aria-label={`Configure ${stage.stage}`}>
      <form
        className="stage-form"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <h2>Configure {stage.stage}</h2>
        <div className="stage-form-grid">
          <LabeledField label="Title">
            <input
              className="input"
              aria-label="Stage title"
              value={draft.title}
              onChange={(event) => edit({ title: event.target.value })}
            />
          </LabeledField>
          <LabeledField label="Position">
            <input
              className="input"
              type="number"
              aria-label="Stage position"
              value={draft.positionText}
              onChange={(event) => edit({ positionText: event.target.value })}
            />
          </LabeledField>
          <div className="stage-wide">
            <LabeledField label="Instructions">
              <textarea
                className="input"
                aria-label="Stage instructions"
                placeholder="Instructions injected into the assigned agent run"
                value={draft.instructions}
                onChange={(event) => edit({ instructions: event.target.value })}
              />
            </LabeledField>
          </div>
          <LabeledField label="Agent">
            <select
              className="input"
              aria-label="Stage agent"
              value={draft.agentId ?? ""}
              onChange={(event) => edit({ agentId: event.target.value === "" ? null : event.target.value })}
            >
              <option value="">No automatic agent</option>
              {agents.map((agent) => (
                <option key={agent.id} value={agent.id}>
                  {agent.name}
                </option>
              ))}
            </select>
          </LabeledField>
          <LabeledField label="Skill">
            <input
              className="input"
              aria-label="Stage skill"
              placeholder="Skill name"
              value={draft.skillText}
              onChange={(event) => edit({ skillText: event.target.value })}
            />
          </LabeledField>
          <LabeledField label="Verification">
            <select
              className="input"
              aria-label="Stage verification"
              value={draft.verification}
              onChange={(event) => edit({ verification: event.target.value })}
            >
              {verificationChoices(stage.verification).map((word) => (
                <option key={word} value={word}>
                  {word}
                </option>
              ))}
            </select>
          </LabeledField>
          <LabeledField label="Next stage">
            <select
              className="input"
              aria-label="Next stage"
              value={draft.nextStage ?? ""}
              onChange={(event) => edit({ nextStage: event.target.value === "" ? null : event.target.value })}
            >
              <option value="">Terminal</option>
              {stages.map((entry) => (
                <option key={entry.stage} value={entry.stage}>
                  {entry.title}
                </option>
              ))}
            </select>
          </LabeledField>
          <StageRulesFieldset legend="Entry rules" rules={draft.entryRulesJson} onChange={(entryRulesJson) => edit({ entryRulesJson })} />
          <StageRulesFieldset legend="Exit rules" rules={draft.exitRulesJson} onChange={(exitRulesJson) => edit({ exitRulesJson })} />
        </div>
        <FormActions submitLabel="Save stage" busy={saving} onCancel={onClose} />
      </form>
    </Modal>
  );
}

export interface BoardStagesSectionProps {
  dialogs?: PlatformDialogs;
}

/** The board's columns as executable stages: their rules, agent, skill, verification and next stage. */
export function BoardStagesSection({ dialogs = browserDialogs }: BoardStagesSectionProps) {
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(boardQueries.stages(api.get));
  const agents = agentChoices(useAgents().data);
  const [editing, setEditing] = useState<BoardStageSettings | null>(null);
  const stages = stageSettingsOf(query.data);

  return (
    <RegistrySection
      label="Board stages"
      head={
        <PageHeader
          title="Executable board stages"
          description="Each stage can enforce entry/exit evidence, assign an agent and skill, carry instructions, require verification, escalate violations, and define the next transition."
        />
      }
      loading={query.isPending}
      loadingText="Loading stages…"
      emptyText="No board stages."
      items={stages}
      renderItem={(stage) => (
        <article key={stage.stage} className="auto-card stage-card" data-testid="stage-card">
          <header className="decision-head">
            <h3>{stage.title}</h3>
            <span className="tag mono">{stage.stage}</span>
            <span className="muted stage-next">next: {stage.nextStage ?? "terminal"}</span>
            {!spectator && <Button onClick={() => setEditing(stage)}>Configure</Button>}
          </header>
          <p className={stage.instructions === "" ? "muted" : "stage-instructions"}>{stage.instructions || "No stage instructions."}</p>
          <p className="muted stage-facts">
            <span>verification: {stage.verification}</span>
            <span>agent: {agentName(stage.agentId, agents)}</span>
            <span>skill: {stage.skill ?? "none"}</span>
          </p>
        </article>
      )}
    >
      {editing !== null && (
        <StageDialog stage={editing} stages={stages} agents={agents} dialogs={dialogs} onClose={() => setEditing(null)} />
      )}
    </RegistrySection>
  );
}
