import { useQueryClient } from "@tanstack/react-query";
import type { SubmitEvent } from "react";
import { Button, errorText, Field, Modal } from "../ui/index.ts";
import { memberQueries, useClientDeps, useSave } from "../state/index.ts";
import { agentProviderPresets, agentSetupProblem, agentSetupRequest, type AgentSetupRequest } from "./agentSetupForm.ts";
import { useAgentSetup } from "./useAgentSetup.ts";
import { FREEAPI_PROVIDER, presetOf, presetsForRuntime, type ProviderId } from "./providerPresets.ts";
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

const PRESETS = agentProviderPresets("add-report");

/** The org chart's compact install: a new agent that reports to the given member. */
export function AddReportAgentDialog({ manager, onClose }: { manager: OrgManager; onClose: () => void }) {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const [fields, update] = useAgentSetup("add-report");
  const install = useSave({
    mutationFn: (request: AgentSetupRequest) => api.post(request.path, request.body),
    onSuccess: async () => {
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: memberQueries.org().queryKey }),
        queryClient.invalidateQueries({ queryKey: memberQueries.list().queryKey }),
      ]);
      onClose();
    },
  });
  const running = install.busy;
  const freeapi = fields.provider === FREEAPI_PROVIDER;
  const allowed = !running && agentSetupProblem("add-report", fields) === null;

  const submit = async (event: SubmitEvent) => {
    event.preventDefault();
    if (!allowed) return;
    await install.run(agentSetupRequest({ form: "add-report", reportsTo: manager.memberId }, fields));
  };

  return (
    <Modal
      title={`Add agent reporting to ${manager.name}`}
      subtitle="Docker-installed. MCP + skill wired in. You can edit everything later from Members."
      onClose={onClose}
    >
      <form className="agent-form" onSubmit={(event) => void submit(event)}>
        <div className="agent-row">
          <Field label="Name">
            <input autoFocus required value={fields.name} onChange={(e) => update({ field: "name", value: e.target.value })} />
          </Field>
          <Field label="Handle">
            <span className="agent-prefixed">
              <span aria-hidden="true">@</span>
              <input
                aria-label="Handle"
                required
                value={fields.handle}
                onChange={(e) => update({ field: "handle", value: e.target.value })}
              />
            </span>
          </Field>
        </div>
        <Field label="Title / role">
          <input placeholder="Optional" value={fields.title} onChange={(e) => update({ field: "title", value: e.target.value })} />
        </Field>
        <Field label="Runtime" group>
          <RuntimePicker value={fields.runtime} onChange={(value) => update({ field: "runtime", value })} />
        </Field>
        <Field label="Inference provider">
          <select value={fields.provider} onChange={(e) => update({ field: "provider", value: e.target.value as ProviderId })}>
            {presetsForRuntime(PRESETS, fields.runtime).map((option) => (
              <option key={option.id} value={option.id}>
                {SHORT_LABELS[option.id]}
              </option>
            ))}
          </select>
        </Field>
        {freeapi && (
          <Field label="Base URL">
            <input value={fields.apiBaseUrl} onChange={(e) => update({ field: "apiBaseUrl", value: e.target.value })} />
          </Field>
        )}
        <Field label={freeapi ? "Unified key" : "API key"}>
          <input
            type="password"
            autoComplete="off"
            required
            placeholder={presetOf(PRESETS, fields.provider)?.keyPlaceholder}
            value={fields.apiKey}
            onChange={(e) => update({ field: "apiKey", value: e.target.value })}
          />
        </Field>
        {install.error !== null && (
          <p className="agent-error" role="alert">
            {errorText(install.error)}
          </p>
        )}
        <div className="agent-actions">
          <Button size="field" disabled={running} onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" variant="primary" size="field" disabled={!allowed}>
            {running ? "Installing…" : "Install + link"}
          </Button>
        </div>
      </form>
    </Modal>
  );
}
