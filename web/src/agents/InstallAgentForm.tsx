import { useState, type SubmitEvent } from "react";
import { Button, Dialog, errorText, Field } from "../ui/index.ts";
import { useClientDeps, useMe, useSave } from "../state/index.ts";
import { AgentFormActions, NameAndHandle } from "./AgentFormParts.tsx";
import { ChannelChips, toggled, type ChannelOption } from "./ChannelChips.tsx";
import { agentInstallRequest, clampHeartbeat, defaultAgentBrief, type AgentInstallRequest, type InstalledAgent } from "./installRequest.ts";
import {
  changeProvider,
  changeRuntime,
  FREEAPI_PROVIDER,
  FREEAPI_REPOSITORY,
  installProviderPresets,
  presetOf,
  presetsForRuntime,
  type InstallRuntime,
  type ProviderChoice,
  type ProviderId,
} from "./providerPresets.ts";
import { RuntimePicker } from "./RuntimePicker.tsx";
import "./agentDialogs.css";

export interface AgentFormProps {
  channels: readonly ChannelOption[];
  onClose: () => void;
  onCreated: (agentId: string) => void;
  onBack: () => void;
}

const HEARTBEAT = { min: 15, max: 3600, start: 180 } as const;

/** Installs a new agent that this server runs in its own container. */
export function InstallAgentForm({ channels, onClose, onCreated, onBack }: AgentFormProps) {
  const { api } = useClientDeps();
  const mission = useCurrentMission();
  const [name, setName] = useState("CEO");
  const [handle, setHandle] = useState("ceo");
  const [title, setTitle] = useState("Chief Executive Officer");
  const [brief, setBrief] = useState(defaultAgentBrief);
  const [runtime, setRuntime] = useState<InstallRuntime>("hermes");
  const [choice, setChoice] = useState<ProviderChoice>({ provider: "anthropic", model: "claude-sonnet-5" });
  const [apiBaseUrl, setApiBaseUrl] = useState("");
  const [apiKey, setApiKey] = useState("");
  const [heartbeat, setHeartbeat] = useState(String(HEARTBEAT.start));
  const [channelIds, setChannelIds] = useState<string[]>([]);
  const [installed, setInstalled] = useState<InstalledAgent | null>(null);
  const install = useSave({
    mutationFn: (request: AgentInstallRequest) => api.post<InstalledAgent>(request.path, request.body),
    onSuccess: setInstalled,
  });
  const running = install.busy;
  const preset = presetOf(installProviderPresets, choice.provider);
  const freeapi = choice.provider === FREEAPI_PROVIDER;

  if (installed !== null) {
    return (
      <Dialog
        title={`@${installed.handle} is installed`}
        subtitle="The bridge is connecting now. Refresh the agents tab in a few seconds to see it flip from provisioning → idle."
        onClose={onClose}
        width={620}
      >
        <p className="agent-text">
          Your API key was scoped to this agent's <code>HERMES_HOME</code>. It's not stored in our DB — only the per-instance Hermes config.
        </p>
        <div className="agent-actions">
          <Button onClick={onClose}>Close</Button>
          <Button tone="primary" onClick={() => onCreated(installed.id)}>
            Open agent page
          </Button>
        </div>
      </Dialog>
    );
  }

  const submit = async (event: SubmitEvent) => {
    event.preventDefault();
    if (running || name === "" || handle === "" || apiKey === "") return;
    const request = agentInstallRequest({
      runtime,
      name,
      handle,
      title,
      brief,
      provider: choice.provider,
      apiKey,
      apiBaseUrl,
      model: choice.model,
      heartbeatIntervalSec: clampHeartbeat(Number(heartbeat), HEARTBEAT.min, HEARTBEAT.max),
      channelIds,
    });
    await install.run(request);
  };

  return (
    <Dialog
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
        <NameAndHandle name={name} handle={handle} onName={setName} onHandle={setHandle} />
        <Field label="Title / role">
          <input placeholder="e.g. Lead Research Specialist" value={title} onChange={(e) => setTitle(e.target.value)} />
        </Field>
        <Field label="Brief · what should this agent do?">
          <textarea rows={3} value={brief} onChange={(e) => setBrief(e.target.value)} />
        </Field>
        <Field label="Runtime" group>
          <RuntimePicker
            value={runtime}
            onChange={(next) => {
              setRuntime(next);
              setChoice((current) => changeRuntime(current, next, installProviderPresets));
            }}
          />
        </Field>
        <Field label="Inference provider">
          <select
            value={choice.provider}
            onChange={(e) => setChoice((current) => changeProvider(current, e.target.value as ProviderId, installProviderPresets))}
          >
            {presetsForRuntime(installProviderPresets, runtime).map((option) => (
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
              <input placeholder="http://your-server:3200/v1" value={apiBaseUrl} onChange={(e) => setApiBaseUrl(e.target.value)} />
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
            value={apiKey}
            onChange={(e) => setApiKey(e.target.value)}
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
                value={choice.model}
                onChange={(e) => setChoice((current) => ({ ...current, model: e.target.value }))}
              />
            </Field>
          )}
          <Field label="Heartbeat (sec)">
            <input type="number" min={HEARTBEAT.min} max={HEARTBEAT.max} value={heartbeat} onChange={(e) => setHeartbeat(e.target.value)} />
          </Field>
        </div>
        <Field label="Channels to join" group>
          <ChannelChips channels={channels} chosen={channelIds} onToggle={(id) => setChannelIds((ids) => toggled(ids, id))} />
        </Field>
        <AgentFormActions
          error={install.error === null ? null : errorText(install.error)}
          backLabel="← Back"
          submitLabel={running ? "Installing…" : "Install & run"}
          disabled={running || name === "" || handle === "" || apiKey === ""}
          onBack={onBack}
          onClose={onClose}
        />
      </form>
    </Dialog>
  );
}

/** The current workspace's mission, trimmed; empty when it has none. */
function useCurrentMission(): string {
  const { data: me } = useMe();
  const workspace = me?.workspaces.find((entry) => entry.id === me.workspaceId);
  return workspace?.mission?.trim() ?? "";
}
