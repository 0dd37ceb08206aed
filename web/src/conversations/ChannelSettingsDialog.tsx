import { useQueryClient } from "@tanstack/react-query";
import { useId, useState, type FormEvent } from "react";
import { useClientDeps } from "../state/index.ts";
import { Modal } from "../ui/index.ts";
import { failureMessage, saveChannelSettings } from "./dialogCalls";
import "./channelDialogs.css";

export interface ChannelSettingsDialogProps {
  conversationId: string;
  initialName: string;
  initialTopic: string;
  onClose: () => void;
}

/** Renames a channel and edits its topic. */
export function ChannelSettingsDialog({ conversationId, initialName, initialTopic, onClose }: ChannelSettingsDialogProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const [name, setName] = useState(initialName);
  const [topic, setTopic] = useState(initialTopic);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const nameId = useId();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (saving || name.trim() === "") return;
    setSaving(true);
    setError(null);
    try {
      await saveChannelSettings(api, client, conversationId, { name, topic });
      onClose();
    } catch (failure) {
      setError(failureMessage(failure));
      setSaving(false);
    }
  };

  return (
    <Modal onClose={onClose} className="channel-settings" aria-label="Rename channel">
      <form className="cd-form" onSubmit={(event) => void submit(event)}>
        <h2 className="cd-title">Rename channel</h2>
        <div className="cd-field">
          <label className="cd-label" htmlFor={nameId}>
            Name
          </label>
          <span className="cd-name-input">
            <span className="cd-hash" aria-hidden="true">
              #
            </span>
            <input id={nameId} autoFocus value={name} onChange={(event) => setName(event.target.value)} />
          </span>
        </div>
        <label className="cd-field">
          <span className="cd-label">Topic</span>
          <textarea rows={2} value={topic} onChange={(event) => setTopic(event.target.value)} />
        </label>
        {error !== null && (
          <p className="cd-error" role="alert">
            {error}
          </p>
        )}
        <div className="cd-actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn primary" disabled={saving || name.trim() === ""}>
            {saving ? "Saving…" : "Save"}
          </button>
        </div>
      </form>
    </Modal>
  );
}
