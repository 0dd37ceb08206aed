import { useQueryClient } from "@tanstack/react-query";
import { useState, type SubmitEvent } from "react";
import { Button, Dialog, errorText, Field } from "../ui/index.ts";
import { memberQueries, useClientDeps, useSave } from "../state/index.ts";
import { agentHandle } from "./agentHandle.ts";
import { agentInstallRequest, type AgentInstallRequest } from "./installRequest.ts";
import { reportAgentAllowed } from "./installRules.ts";
import {
  changeRuntime,
  FREEAPI_PROVIDER,
  installProviderPresets,
  presetOf,
  presetsForRuntime,
  type InstallRuntime,
  type ProviderId,
} from "./providerPresets.ts";
import { RuntimePicker } from "./RuntimePicker.tsx";

export interface OrgManager {
  readonly memberId: string;
  readonly name: string;
}

const SHORT_LABELS: Readonly<Record<ProviderId, string>> = {
  anthropic: "Anthropic",
  openrouter: "OpenRouter",
  "openai-codex": "OpenAI",
  nous: "Nous",
  "custom:freeapi": "FreeLLMAPI (self-hosted)",
};

const START_BASE_URL = "http://127.0.0.1:3200/v1";

/** The org chart's compact install: a new agent that reports to the given member. */
export function AddReportAgentDialog({ manager, onClose }: { manager: OrgManager; onClose: () => void }) {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const [name, setName] = useState("");
  const [handle, setHandle] = useState("");
  const [title, setTitle] = useState("");
  const [runtime, setRuntime] = useState<InstallRuntime>("hermes");
  const [provider, setProvider] = useState<ProviderId>(FREEAPI_PROVIDER);
  const [apiBaseUrl, setApiBaseUrl] = useState(START_BASE_URL);
  const [apiKey, setApiKey] = useState("");
  const install = useSave({
    mutationFn: (request: AgentInstallRequest) => api.post(request.path, request.body),
    onSuccess: async () => {
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: memberQueries.org().queryKey }),
        queryClient.invalidateQueries({ queryKey: memberQueries.list().queryKey }),
      ]);
      onClose();
    },
  });
  const running = install.busy;
  const freeapi = provider === FREEAPI_PROVIDER;
  const allowed = reportAgentAllowed({ name, handle, apiKey }, running);

  const submit = async (event: SubmitEvent) => {
    event.preventDefault();
    if (!allowed) return;
    const request = agentInstallRequest({
      runtime,
      name,
      handle,
      title,
      provider,
      apiKey,
      apiBaseUrl,
      heartbeatIntervalSec: 180,
      reportsTo: manager.memberId,
    });
    await install.run(request);
  };

  return (
    <Dialog
      title={`Add agent reporting to ${manager.name}`}
      subtitle="Docker-installed. MCP + skill wired in. You can edit everything later from Members."
      onClose={onClose}
    >
      <form className="agent-form" onSubmit={(event) => void submit(event)}>
        <div className="agent-row">
          <Field label="Name">
            <input autoFocus required value={name} onChange={(e) => setName(e.target.value)} />
          </Field>
          <Field label="Handle">
            <span className="agent-prefixed">
              <span aria-hidden="true">@</span>
              <input aria-label="Handle" required value={handle} onChange={(e) => setHandle(agentHandle(e.target.value))} />
            </span>
          </Field>
        </div>
        <Field label="Title / role">
          <input placeholder="Optional" value={title} onChange={(e) => setTitle(e.target.value)} />
        </Field>
        <Field label="Runtime" group>
          <RuntimePicker
            value={runtime}
            onChange={(next) => {
              setRuntime(next);
              setProvider((current) => changeRuntime({ provider: current, model: "" }, next, installProviderPresets).provider);
            }}
          />
        </Field>
        <Field label="Inference provider">
          <select value={provider} onChange={(e) => setProvider(e.target.value as ProviderId)}>
            {presetsForRuntime(installProviderPresets, runtime).map((option) => (
              <option key={option.id} value={option.id}>
                {SHORT_LABELS[option.id]}
              </option>
            ))}
          </select>
        </Field>
        {freeapi && (
          <Field label="Base URL">
            <input value={apiBaseUrl} onChange={(e) => setApiBaseUrl(e.target.value)} />
          </Field>
        )}
        <Field label={freeapi ? "Unified key" : "API key"}>
          <input
            type="password"
            autoComplete="off"
            required
            placeholder={presetOf(installProviderPresets, provider)?.keyPlaceholder}
            value={apiKey}
            onChange={(e) => setApiKey(e.target.value)}
          />
        </Field>
        {install.error !== null && (
          <p className="agent-error" role="alert">
            {errorText(install.error)}
          </p>
        )}
        <div className="agent-actions">
          <Button disabled={running} onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" tone="primary" disabled={!allowed}>
            {running ? "Installing…" : "Install + link"}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
