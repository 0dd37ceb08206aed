import { useState, type SubmitEvent } from "react";
import { Button, errorText, Field, Modal } from "../ui/index.ts";
import { useClientDeps, useMe, useSave } from "../state/index.ts";
import { AgentFormActions, NameAndHandle } from "./AgentFormParts.tsx";
import { ChannelChips, toggled, type ChannelOption } from "./ChannelChips.tsx";
import {
  agentHeartbeatBounds,
  agentProviderPresets,
  agentSetupProblem,
  agentSetupRequest,
  type AgentSetupRequest,
} from "./agentSetupForm.ts";
import { useAgentSetup } from "./useAgentSetup.ts";
import type { InstalledAgent } from "./installRequest.ts";
import { FREEAPI_PROVIDER, FREEAPI_REPOSITORY, presetOf, presetsForRuntime, type ProviderId } from "./providerPresets.ts";
import { RuntimePicker } from "./RuntimePicker.tsx";
import "./agentDialogs.css";

export interface AgentFormProps {
  channels: readonly ChannelOption[];
  onClose: () => void;
  onCreated: (agentId: string) => void;
  onBack: () => void;
}

const HEARTBEAT = agentHeartbeatBounds("install");
const PRESETS = agentProviderPresets("install");

/** Installs a new agent that this server runs in its own container. */
export function InstallAgentForm({ channels, onClose, onCreated, onBack }: AgentFormProps) {
  const { api } = useClientDeps();
  const mission = useCurrentMission();
  const [fields, update] = useAgentSetup("install");
  const [installed, setInstalled] = useState<InstalledAgent | null>(null);
  const install = useSave({
    mutationFn: (request: AgentSetupRequest) => api.post<InstalledAgent>(request.path, request.body),
    onSuccess: setInstalled,
  });
  const running = install.busy;
  const preset = presetOf(PRESETS, fields.provider);
  const freeapi = fields.provider === FREEAPI_PROVIDER;
  const allowed = !running && agentSetupProblem("install", fields) === null;

  if (installed !== null) {
    return (
      <Modal
        title={`@${installed.handle} is installed`}
        subtitle="The bridge is connecting now. Refresh the agents tab in a few seconds to see it flip from provisioning → idle."
        onClose={onClose}
        width={620}
      >
        <p className="agent-text">
          Your API key was scoped to this agent's <code>HERMES_HOME</code>. It's not stored in our DB — only the per-instance Hermes config.
        </p>
        <div className="agent-actions">
          <Button size="field" onClick={onClose}>
            Close
          </Button>
          <Button variant="primary" size="field" onClick={() => onCreated(installed.id)}>
            Open agent page
          </Button>
        </div>
      </Modal>
    );
  }

  const submit = async (event: SubmitEvent) => {
    event.preventDefault();
    if (!allowed) return;
    await install.run(agentSetupRequest({ form: "install" }, fields));
  };

  return (
    <Modal
      title="Install a new Hermes agent"
      subtitle="We'll run this agent on this server. Everything stays local to your Pi."
      onClose={onClose}
      width={620}
    >
      <form className="agent-form" onSubmit={(event) => void submit(event)}>
        {mission !== "" ? (
          <div className="agent-mission">
            <strong>Inherited from workspace mission</strong>
            <p className="agent-mission-text">{mission}</p>
            <p className="agent-muted">Edit in Settings → Workspace mission.</p>
          </div>
        ) : (
          <div className="agent-mission empty">
            No workspace mission set yet. Set one in Settings so every agent you install inherits the same context (what you build, who it
            serves, name disambiguations).
          </div>
        )}
        <NameAndHandle fields={fields} onChange={update} />
        <Field label="Title / role">
          <input
            placeholder="e.g. Lead Research Specialist"
            value={fields.title}
            onChange={(e) => update({ field: "title", value: e.target.value })}
          />
        </Field>
        <Field label="Brief · what should this agent do?">
          <textarea rows={3} value={fields.brief} onChange={(e) => update({ field: "brief", value: e.target.value })} />
        </Field>
        <Field label="Runtime" group>
          <RuntimePicker value={fields.runtime} onChange={(value) => update({ field: "runtime", value })} />
        </Field>
        <Field label="Inference provider">
          <select value={fields.provider} onChange={(e) => update({ field: "provider", value: e.target.value as ProviderId })}>
            {presetsForRuntime(PRESETS, fields.runtime).map((option) => (
              <option key={option.id} value={option.id}>
                {option.label}
              </option>
            ))}
          </select>
        </Field>
        {preset !== undefined && <p className="agent-muted">{preset.hint}</p>}
        {freeapi && (
          <>
            <Field label="Base URL">
              <input
                placeholder="http://your-server:3200/v1"
                value={fields.apiBaseUrl}
                onChange={(e) => update({ field: "apiBaseUrl", value: e.target.value })}
              />
            </Field>
            <p className="agent-muted">
              No FreeLLMAPI yet?{" "}
              <a href={FREEAPI_REPOSITORY} target="_blank" rel="noreferrer noopener">
                {FREEAPI_REPOSITORY}
              </a>
            </p>
          </>
        )}
        <Field label={freeapi ? "Unified key" : "API key"}>
          <input
            type="password"
            autoComplete="off"
            placeholder={preset?.keyPlaceholder}
            value={fields.apiKey}
            onChange={(e) => update({ field: "apiKey", value: e.target.value })}
          />
        </Field>
        <p className="agent-muted">
          Stored only on the server, inside this agent's <code>HERMES_HOME</code>.
        </p>
        <div className="agent-row">
          {!freeapi && (
            <Field label="Model">
              <input
                placeholder={preset?.defaultModel || "default"}
                value={fields.model}
                onChange={(e) => update({ field: "model", value: e.target.value })}
              />
            </Field>
          )}
          <Field label="Heartbeat (sec)">
            <input
              type="number"
              min={HEARTBEAT.min}
              max={HEARTBEAT.max}
              value={fields.heartbeat}
              onChange={(e) => update({ field: "heartbeat", value: e.target.value })}
            />
          </Field>
        </div>
        <Field label="Channels to join" group>
          <ChannelChips
            channels={channels}
            chosen={fields.channelIds}
            onToggle={(id) => update({ field: "channelIds", value: toggled(fields.channelIds, id) })}
          />
        </Field>
        <AgentFormActions
          error={install.error === null ? null : errorText(install.error)}
          backLabel="← Back"
          submitLabel={running ? "Installing…" : "Install & run"}
          disabled={!allowed}
          onBack={onBack}
          onClose={onClose}
        />
      </form>
    </Modal>
  );
}

/** The current workspace's mission, trimmed; empty when it has none. */
function useCurrentMission(): string {
  const { data: me } = useMe();
  const workspace = me?.workspaces.find((entry) => entry.id === me.workspaceId);
  return workspace?.mission?.trim() ?? "";
}
