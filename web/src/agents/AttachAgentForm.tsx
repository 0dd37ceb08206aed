import { ArrowRight } from "lucide-react";
import { useState, type SubmitEvent } from "react";
import { Button, CopyField, errorCode, Field, Modal } from "../ui/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { AgentFormActions, NameAndHandle } from "./AgentFormParts.tsx";
import { agentServerOrigin } from "./agentOrigin.ts";
import { agentHeartbeatBounds, agentSetupProblem, agentSetupRequest, type AgentSetupRequest } from "./agentSetupForm.ts";
import { useAgentSetup } from "./useAgentSetup.ts";
import {
  agentRuntimes,
  attachCommands,
  attachedAgentOf,
  type AgentRuntime,
  type AttachedAgent,
  type AttachKind,
} from "./attachCommands.ts";
import { ChannelChips, toggled } from "./ChannelChips.tsx";
import type { AgentFormProps } from "./InstallAgentForm.tsx";
import "./agentDialogs.css";

const HEARTBEAT = agentHeartbeatBounds("attach");
const KIND_TITLES: Readonly<Record<AttachKind, string>> = { hermes: "Hermes", openclaw: "OpenClaw", custom: "custom" };

/** Attaches an agent that runs elsewhere: pick its runtime, describe it, then connect it with the token. */
export function AttachAgentForm({ channels, onClose, onCreated, onBack }: AgentFormProps) {
  const [runtime, setRuntime] = useState<AgentRuntime | null>(null);
  if (runtime === null) {
    return (
      <Modal
        title="Attach an existing agent"
        subtitle="Pick the runtime your agent is using. We'll give you a token and a one-line connection command."
        onClose={onClose}
        width={560}
      >
        <div className="agent-choices">
          {agentRuntimes.map((option) => (
            <button key={option.id} type="button" className="agent-choice" onClick={() => setRuntime(option)}>
              <span className="agent-choice-head">
                <strong>{option.name}</strong>
                <span className="agent-tag">{option.adapter}</span>
              </span>
              <span className="agent-choice-text">{option.blurb}</span>
            </button>
          ))}
        </div>
        <div className="agent-actions">
          <Button size="field" onClick={onBack}>
            ← Back
          </Button>
        </div>
      </Modal>
    );
  }
  return <AttachDetails runtime={runtime} channels={channels} onClose={onClose} onCreated={onCreated} onBack={() => setRuntime(null)} />;
}

function AttachDetails({ runtime, channels, onClose, onCreated, onBack }: AgentFormProps & { runtime: AgentRuntime }) {
  const { api } = useClientDeps();
  const [fields, update] = useAgentSetup("attach", { adapter: runtime.adapter });
  const { adapter } = fields;
  // The one place the bot token lives: this panel's state, gone when the dialog closes.
  const [attached, setAttached] = useState<AttachedAgent | null>(null);
  const provision = useSave({
    mutationFn: (request: AgentSetupRequest) => api.post(request.path, request.body),
    onSuccess: (reply) => setAttached(attachedAgentOf(reply, fields.handle)),
  });
  const running = provision.busy;
  const allowed = !running && agentSetupProblem("attach", fields) === null;

  if (attached !== null) {
    const commands = attachCommands(runtime.id, adapter, agentServerOrigin(), attached);
    return (
      <Modal
        title={`@${attached.handle} provisioned`}
        subtitle="Connect your runtime below. The agent flips from provisioning → idle once reachable."
        onClose={onClose}
        width={640}
      >
        <div className="agent-form">
          {commands.map((command) => (
            <div key={command.label}>
              <CopyField label={command.label} text={command.text} />
              {command.note === "skill" && (
                <p className="agent-muted">
                  Runs on the machine where Hermes lives. Drops the Vorsanta skill into <code>$HERMES_HOME/skills/quenderlyn/</code>, writes
                  the MCP bridge script, and registers it with <code>hermes mcp add</code>.
                </p>
              )}
            </div>
          ))}
          <div className="agent-actions">
            <Button size="field" onClick={onClose}>
              Later
            </Button>
            <Button variant="primary" size="field" onClick={() => onCreated(attached.id)}>
              Open agent page <ArrowRight size={14} aria-hidden="true" />
            </Button>
          </div>
        </div>
      </Modal>
    );
  }

  const submit = async (event: SubmitEvent) => {
    event.preventDefault();
    if (!allowed) return;
    await provision.run(agentSetupRequest({ form: "attach", kind: runtime.id }, fields));
  };

  return (
    <Modal
      title={`Configure ${KIND_TITLES[runtime.id]} agent`}
      subtitle="You can edit all of this later from the agent's page."
      onClose={onClose}
      width={560}
    >
      <form className="agent-form" onSubmit={(event) => void submit(event)}>
        <NameAndHandle fields={fields} onChange={update} />
        <Field label="Brief · what should this agent do?">
          <textarea rows={3} value={fields.brief} onChange={(e) => update({ field: "brief", value: e.target.value })} />
        </Field>
        {runtime.id === "custom" && (
          <Field label="Adapter" group>
            <div className="runtime-opts two">
              {(
                [
                  ["socket", "Socket mode (pull)"],
                  ["webhook", "Webhook (push)"],
                ] as const
              ).map(([id, label]) => (
                <button
                  key={id}
                  type="button"
                  className={adapter === id ? "runtime-opt chosen" : "runtime-opt"}
                  aria-pressed={adapter === id}
                  onClick={() => update({ field: "adapter", value: id })}
                >
                  {label}
                </button>
              ))}
            </div>
          </Field>
        )}
        <div className="agent-row">
          <Field label="Model (optional)">
            <input
              placeholder="e.g. gemini-2.5-pro"
              value={fields.model}
              onChange={(e) => update({ field: "model", value: e.target.value })}
            />
          </Field>
          <Field label="Heartbeat (seconds)">
            <input
              type="number"
              min={HEARTBEAT.min}
              max={HEARTBEAT.max}
              value={fields.heartbeat}
              onChange={(e) => update({ field: "heartbeat", value: e.target.value })}
            />
          </Field>
        </div>
        {adapter === "webhook" && (
          <Field label="Webhook URL">
            <input
              placeholder="https://your-agent.example.com/webhook"
              value={fields.callbackUrl}
              onChange={(e) => update({ field: "callbackUrl", value: e.target.value })}
            />
          </Field>
        )}
        <Field label="Channels to join" group>
          <ChannelChips
            channels={channels}
            chosen={fields.channelIds}
            onToggle={(id) => update({ field: "channelIds", value: toggled(fields.channelIds, id) })}
          />
        </Field>
        <AgentFormActions
          error={provision.error === null ? null : errorCode(provision.error)}
          backLabel="← Runtime"
          submitLabel={running ? "Creating…" : "Provision"}
          disabled={!allowed}
          onBack={onBack}
          onClose={onClose}
        />
      </form>
    </Modal>
  );
}
