import { useQueryClient } from "@tanstack/react-query";
import { useId, type SubmitEvent } from "react";
import { useClientDeps, useSave, useServerDraft } from "../state/index.ts";
import { Button, Modal } from "../ui/index.ts";
import { failureMessage, saveChannelSettings } from "./dialogCalls.ts";
import "./channelDialogs.css";

export interface ChannelSettingsDialogProps {
  conversationId: string;
  initialName: string;
  initialTopic: string;
  onClose: () => void;
}

/** Renames a channel and edits its topic; the fields follow the channel until edited. */
export function ChannelSettingsDialog({ conversationId, initialName, initialTopic, onClose }: ChannelSettingsDialogProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const save = useSave({
    mutationFn: (settings: { name: string; topic: string }) => saveChannelSettings(api, client, conversationId, settings),
    onSuccess: onClose,
  });
  const settings = useServerDraft({ name: initialName, topic: initialTopic }, save);
  const { name, topic } = settings.value;
  const saving = save.busy;
  const nameId = useId();

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (name.trim() !== "") void settings.submit();
  };

  return (
    <Modal onClose={onClose} className="channel-settings" aria-label="Rename channel">
      <form className="cd-form" onSubmit={submit}>
        <h2 className="cd-title">Rename channel</h2>
        <div className="cd-field">
          <label className="cd-label" htmlFor={nameId}>
            Name
          </label>
          <span className="cd-name-input">
            <span className="cd-hash" aria-hidden="true">
              #
            </span>
            <input
              id={nameId}
              autoFocus
              value={name}
              onChange={(event) => settings.edit({ ...settings.value, name: event.target.value })}
            />
          </span>
        </div>
        <label className="cd-field">
          <span className="cd-label">Topic</span>
          <textarea rows={2} value={topic} onChange={(event) => settings.edit({ ...settings.value, topic: event.target.value })} />
        </label>
        {save.error !== null && (
          <p className="cd-error" role="alert">
            {failureMessage(save.error)}
          </p>
        )}
        <div className="cd-actions">
          <Button size="normal" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" variant="primary" size="normal" disabled={saving || name.trim() === ""}>
            {saving ? "Saving…" : "Save"}
          </Button>
        </div>
      </form>
    </Modal>
  );
}
