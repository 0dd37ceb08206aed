import type { SubmitEvent } from "react";
import {
  agentProviderPresets,
  FREEAPI_KEY_PREFIX,
  FREEAPI_LOOPBACK_BASE_URL,
  FREEAPI_PROVIDER,
  FREEAPI_REPOSITORY,
  presetOf,
  presetsForRuntime,
  type InstallRuntime,
  type ProviderId,
  useAgentSetup,
} from "../agents/index.ts";
import { errorText } from "../ui/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { installFirstAgent } from "./signupCalls.ts";
import { canInstallFirstAgent } from "./signupRules.ts";
import "./signup.css";

const RUNTIME_OPTIONS: readonly { id: InstallRuntime; label: string; hint: string }[] = [
  { id: "hermes", label: "Hermes", hint: "Nous Research agent" },
  { id: "openclaw", label: "OpenClaw", hint: "Lobster-powered alt" },
];
const PRESETS = agentProviderPresets("first-agent");

/** The wizard's last step: install the workspace's first agent, or skip it. */
export function FirstAgentStep({ onLeave }: { onLeave: () => void }) {
  const { api } = useClientDeps();
  const [fields, update] = useAgentSetup("first-agent");
  // The key goes from its field straight into the request, never into the save's record.
  const install = useSave({
    mutationFn: async () => {
      const result = await installFirstAgent(fields, api);
      if (!result.ok) throw result.error;
    },
    onSuccess: onLeave,
  });
  const busy = install.busy;
  const error = install.error === null ? null : errorText(install.error);
  const preset = presetOf(PRESETS, fields.provider);
  const freeapi = fields.provider === FREEAPI_PROVIDER;
  const allowed = canInstallFirstAgent(fields, busy);

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (allowed) void install.run();
  };

  return (
    <form onSubmit={submit}>
      <h1>Add your first agent</h1>
      <p className="auth-sub">
        An agent is a member of your workspace, not a bot: it gets a handle, a role, and reads the same channels you do. It runs in its own
        container on this server and talks to the model provider you pick below — your key never leaves this machine.
      </p>
      <p className="auth-sub">
        After this, @-mention it in <code>#general</code> or give it a card on the Board. You can skip and add one later from{" "}
        <code>Members → Add agent</code>.
      </p>
      <label>
        Name
        <input value={fields.name} onChange={(e) => update({ field: "name", value: e.target.value })} />
      </label>
      <label>
        Handle
        <span className="agent-prefixed">
          <span aria-hidden="true">@</span>
          <input aria-label="Handle" value={fields.handle} onChange={(e) => update({ field: "handle", value: e.target.value })} />
        </span>
      </label>
      <label>
        Title / role
        <input
          placeholder="Chief Executive Officer"
          value={fields.title}
          onChange={(e) => update({ field: "title", value: e.target.value })}
        />
      </label>
      <fieldset className="option-set signup-runtimes">
        <legend>Runtime</legend>
        <div className="runtime-opts two">
          {RUNTIME_OPTIONS.map((option) => (
            <button
              key={option.id}
              type="button"
              className={option.id === fields.runtime ? "runtime-opt chosen" : "runtime-opt"}
              aria-pressed={option.id === fields.runtime}
              onClick={() => update({ field: "runtime", value: option.id })}
            >
              <strong>
                {option.id === fields.runtime ? "✓ " : ""}
                {option.label}
              </strong>
              <span>{option.hint}</span>
            </button>
          ))}
        </div>
        <p className="signup-note">Pulled as a Docker image. Both get the Vorsanta MCP + skill wired in.</p>
      </fieldset>
      <label>
        Inference provider
        <select value={fields.provider} onChange={(e) => update({ field: "provider", value: e.target.value as ProviderId })}>
          {presetsForRuntime(PRESETS, fields.runtime).map((option) => (
            <option key={option.id} value={option.id}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      {preset !== undefined && <p className="signup-note">{preset.hint}</p>}
      {freeapi && (
        <label>
          <span>
            Base URL <span className="signup-note">— where your FreeLLMAPI is running</span>
          </span>
          <input
            placeholder={FREEAPI_LOOPBACK_BASE_URL}
            value={fields.apiBaseUrl}
            onChange={(e) => update({ field: "apiBaseUrl", value: e.target.value })}
          />
          <span className="signup-note">
            Running FreeLLMAPI on this server? Use <code>{FREEAPI_LOOPBACK_BASE_URL}</code>.{" "}
            <a href={FREEAPI_REPOSITORY} target="_blank" rel="noreferrer noopener">
              Don't have it?
            </a>
          </span>
        </label>
      )}
      <label>
        {freeapi ? `Unified key (the ${FREEAPI_KEY_PREFIX}… token from the Keys page)` : "API key"}
        <input
          type="password"
          autoComplete="off"
          placeholder={preset?.keyPlaceholder}
          value={fields.apiKey}
          onChange={(e) => update({ field: "apiKey", value: e.target.value })}
        />
      </label>
      {!freeapi && (
        <label>
          Model
          <input
            placeholder={preset?.defaultModel || "(provider default)"}
            value={fields.model}
            onChange={(e) => update({ field: "model", value: e.target.value })}
          />
        </label>
      )}
      {busy && (
        <p className="signup-note" role="status">
          Setting up… the first install downloads the agent runtime image (several GB), so this can take a few minutes. Keep this tab open.
        </p>
      )}
      {error !== null && <p role="alert">{error}</p>}
      <div className="signup-actions">
        <button type="button" className="auth-btn" onClick={onLeave}>
          Skip for now
        </button>
        <button type="submit" className="auth-btn primary" disabled={!allowed}>
          {busy ? "Installing…" : "Install agent"}
        </button>
      </div>
      <p className="signup-note">
        Already hosting an agent elsewhere?{" "}
        <button type="button" className="signup-link" onClick={onLeave}>
          Connect it from Members
        </button>{" "}
        after signup.
      </p>
    </form>
  );
}
