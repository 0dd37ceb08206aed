import { useState } from "react";
import { Modal } from "../ui/index.ts";
import { AttachAgentForm } from "./AttachAgentForm.tsx";
import type { ChannelOption } from "./ChannelChips.tsx";
import { InstallAgentForm } from "./InstallAgentForm.tsx";
import "./agentDialogs.css";

export interface AddAgentDialogProps {
  /** The team's channels. */
  channels: readonly ChannelOption[];
  onClose: () => void;
  /** Called with the new agent's id when the person opens its page. */
  onCreated: (agentId: string) => void;
}

/** "Add an agent": install one on this server, or attach one that runs elsewhere. */
export function AddAgentDialog({ channels, onClose, onCreated }: AddAgentDialogProps) {
  const [choice, setChoice] = useState<"install" | "attach" | null>(null);
  const back = () => setChoice(null);
  if (choice === "install") {
    return <InstallAgentForm channels={channels} onClose={onClose} onCreated={onCreated} onBack={back} />;
  }
  if (choice === "attach") {
    return <AttachAgentForm channels={channels} onClose={onClose} onCreated={onCreated} onBack={back} />;
  }
  return (
    <Modal
      title="Add an agent"
      subtitle="Install a brand-new agent on this server, or attach one that's already running somewhere."
      onClose={onClose}
      width={560}
    >
      <div className="agent-choices">
        <button type="button" className="agent-choice" onClick={() => setChoice("install")}>
          <span className="agent-choice-head">
            <strong>Install a new agent</strong>
            <span className="agent-tag">this server hosts it</span>
          </span>
          <span className="agent-choice-text">
            We'll create a fresh agent in its own container on this server, wire in your API key, and start it up. You won't run anything on
            your own infra.
          </span>
        </button>
        <button type="button" className="agent-choice" onClick={() => setChoice("attach")}>
          <span className="agent-choice-head">
            <strong>Attach an existing agent</strong>
            <span className="agent-tag">you host it</span>
          </span>
          <span className="agent-choice-text">
            You already have an agent running (Hermes, OpenClaw, or custom). We give you a bot token and a one-line connection command for
            its gateway.
          </span>
        </button>
      </div>
    </Modal>
  );
}
