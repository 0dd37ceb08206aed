import { useQueryClient } from "@tanstack/react-query";
import {
  activeStatus,
  expiryFromPreset,
  localeWeekStart,
  MAX_STATUS_TEXT,
  statusClearsText,
  statusExpiryMoment,
  statusExpiryPresets,
  statusLabel,
  useClientDeps,
  useNowUntil,
  useSave,
  useServerDraft,
  validateStatus,
  type MeUser,
} from "../state/index.ts";
import { Button, saveErrorCode, statusErrorText } from "../ui/index.ts";
import { applyProfileReply } from "./applyProfileReply.ts";
import {
  expiryLabels,
  statusDirty,
  statusDraftOf,
  statusDraftRebased,
  statusLength,
  statusQuickPicks,
  type ExpiryChoice,
  type StatusDraft,
} from "./statusDraft.ts";
import "./settings.css";

const CLEARED: StatusDraft = { emoji: "", text: "", expiry: "never", keepUntil: null };

/** The body that sets the form's status, or the failure's code when the form cannot be sent. */
function statusBody(draft: StatusDraft) {
  const at = new Date();
  const expiresAt =
    draft.expiry === "keep"
      ? draft.keepUntil === null
        ? null
        : new Date(draft.keepUntil)
      : expiryFromPreset(draft.expiry, at, localeWeekStart());
  return validateStatus({ emoji: draft.emoji, text: draft.text, expiresAt }, at);
}

/** The signed-in person's custom status with quick picks and when it clears. */
export function StatusEditor({ user }: { user: MeUser }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const fields = {
    statusEmoji: user.statusEmoji ?? null,
    statusText: user.statusText ?? null,
    statusExpiresAt: user.statusExpiresAt ?? null,
  };
  const now = new Date(useNowUntil(statusExpiryMoment(fields.statusExpiresAt)));
  const save = useSave({
    mutationFn: async (form: StatusDraft) => {
      const body = statusBody(form);
      // Refused before it is sent, with a code of its own.
      if (!body.ok) throw new Error(body.error);
      return api.patch<{ user: MeUser }>("/users/me", body.value);
    },
    onSuccess: (reply) => applyProfileReply(client, reply),
  });
  const draft = useServerDraft(statusDraftOf(fields, now), save, { rebase: statusDraftRebased });
  const form = draft.value;

  const active = activeStatus(user, now);
  const dirty = statusDirty(form, user, now);

  return (
    <fieldset className="settings-group status-editor" disabled={save.busy}>
      <legend>Status</legend>
      {active !== null && (
        <p className="status-current" aria-live="polite">
          {statusLabel(active, now)}
        </p>
      )}
      <div className="status-picks" role="group" aria-label="Quick picks">
        {statusQuickPicks.map((pick) => (
          <button
            key={pick.id}
            type="button"
            className="chip"
            onClick={() => draft.edit((current) => ({ ...current, emoji: pick.emoji, text: pick.text }))}
          >
            {pick.emoji} {pick.text}
          </button>
        ))}
      </div>
      <div className="status-fields">
        <label className="settings-field status-emoji-field">
          <span>Emoji</span>
          <input placeholder="🙂" value={form.emoji} onChange={(event) => draft.edit({ ...form, emoji: event.target.value })} />
        </label>
        <label className="settings-field status-text-field">
          <span>
            What's your status?{" "}
            <span className="muted" aria-hidden="true">
              {statusLength(form.text)}/{MAX_STATUS_TEXT}
            </span>
          </span>
          <input value={form.text} onChange={(event) => draft.edit({ ...form, text: event.target.value })} />
        </label>
        <label className="settings-field">
          <span>Clear after</span>
          <select
            className="qd-select"
            value={form.expiry}
            onChange={(event) => draft.edit({ ...form, expiry: event.target.value as ExpiryChoice })}
          >
            {form.keepUntil !== null && (
              <option value="keep">Keep current ({statusClearsText(form.keepUntil, now).replace(/^Clears /, "")})</option>
            )}
            {statusExpiryPresets.map((preset) => (
              <option key={preset} value={preset}>
                {expiryLabels[preset]}
              </option>
            ))}
          </select>
        </label>
      </div>
      {save.error !== null && (
        <p className="settings-error" role="alert">
          {statusErrorText(saveErrorCode(save.error))}
        </p>
      )}
      <div className="settings-actions">
        {active !== null && (
          <Button size="normal" onClick={() => void save.run(CLEARED)}>
            Clear status
          </Button>
        )}
        <Button variant="primary" size="normal" disabled={!dirty} onClick={() => void draft.submit()}>
          {save.busy ? "Saving…" : "Save status"}
        </Button>
      </div>
    </fieldset>
  );
}
