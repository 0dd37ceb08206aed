import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import {
  activeStatus,
  expiryFromPreset,
  localeWeekStart,
  MAX_STATUS_TEXT,
  statusClearsText,
  statusErrorText,
  statusExpiryPresets,
  statusLabel,
  useClientDeps,
  validateStatus,
  waitForExpiry,
  type MeUser,
} from "../state/index.ts";
import { applyProfileReply } from "./applyProfileReply.ts";
import { errorCodeOf } from "./settingsErrorText.ts";
import {
  draftAfterExpiry,
  draftAfterStatusChange,
  expiryLabels,
  statusDirty,
  statusDraftOf,
  statusLength,
  statusQuickPicks,
  type ExpiryChoice,
} from "./statusDraft.ts";
import "./settings.css";

const CLEAR = { statusEmoji: null, statusText: null, statusExpiresAt: null };

/** The signed-in person's custom status with quick picks and when it clears. */
export function StatusEditor({ user }: { user: MeUser }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const [now, setNow] = useState(() => new Date());
  const [draft, setDraft] = useState(() => statusDraftOf(user, new Date()));
  // The form the stored status last gave: a form still equal to it is untouched.
  const followed = useRef(draft);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const { statusEmoji, statusText, statusExpiresAt } = user;

  useEffect(() => {
    const at = new Date();
    const previous = followed.current;
    const next = statusDraftOf({ statusEmoji: statusEmoji ?? null, statusText: statusText ?? null, statusExpiresAt: statusExpiresAt ?? null }, at);
    followed.current = next;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the draft follows each new copy of the status, as of when it came
    setNow(at);
    setDraft((current) => draftAfterStatusChange(current, previous, next));
  }, [statusEmoji, statusText, statusExpiresAt]);

  useEffect(() => {
    if (!statusExpiresAt) return;
    const setAt = new Date();
    const wait = waitForExpiry(statusExpiresAt, setAt);
    if (wait === null) return;
    const fields = { statusEmoji: statusEmoji ?? null, statusText: statusText ?? null, statusExpiresAt };
    const timer = setTimeout(() => {
      const at = new Date();
      followed.current = statusDraftOf(fields, at);
      setNow(at);
      setDraft((current) => draftAfterExpiry(current, fields, setAt, at));
    }, wait);
    return () => clearTimeout(timer);
  }, [statusEmoji, statusText, statusExpiresAt]);

  const active = activeStatus(user, now);
  const dirty = statusDirty(draft, user, now);

  const send = async (body: Record<string, unknown>) => {
    setError(null);
    setBusy(true);
    try {
      const reply = await api.patch<{ user: MeUser }>("/users/me", body);
      applyProfileReply(client, reply);
      const at = new Date();
      const next = statusDraftOf(reply.user, at);
      followed.current = next;
      setNow(at);
      setDraft(next);
    } catch (failure) {
      setError(statusErrorText(errorCodeOf(failure)));
    } finally {
      setBusy(false);
    }
  };

  const save = () => {
    const at = new Date();
    const expiresAt =
      draft.expiry === "keep"
        ? draft.keepUntil === null
          ? null
          : new Date(draft.keepUntil)
        : expiryFromPreset(draft.expiry, at, localeWeekStart());
    const checked = validateStatus({ emoji: draft.emoji, text: draft.text, expiresAt }, at);
    if (!checked.ok) {
      setError(statusErrorText(checked.error));
      return;
    }
    void send({ ...checked.value });
  };

  return (
    <fieldset className="settings-group status-editor" disabled={busy}>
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
            onClick={() => setDraft((current) => ({ ...current, emoji: pick.emoji, text: pick.text }))}
          >
            {pick.emoji} {pick.text}
          </button>
        ))}
      </div>
      <div className="status-fields">
        <label className="settings-field status-emoji-field">
          <span>Emoji</span>
          <input placeholder="🙂" value={draft.emoji} onChange={(event) => setDraft({ ...draft, emoji: event.target.value })} />
        </label>
        <label className="settings-field status-text-field">
          <span>
            What's your status?{" "}
            <span className="muted" aria-hidden="true">
              {statusLength(draft.text)}/{MAX_STATUS_TEXT}
            </span>
          </span>
          <input value={draft.text} onChange={(event) => setDraft({ ...draft, text: event.target.value })} />
        </label>
        <label className="settings-field">
          <span>Clear after</span>
          <select
            className="qd-select"
            value={draft.expiry}
            onChange={(event) => setDraft({ ...draft, expiry: event.target.value as ExpiryChoice })}
          >
            {draft.keepUntil !== null && (
              <option value="keep">Keep current ({statusClearsText(draft.keepUntil, now).replace(/^Clears /, "")})</option>
            )}
            {statusExpiryPresets.map((preset) => (
              <option key={preset} value={preset}>
                {expiryLabels[preset]}
              </option>
            ))}
          </select>
        </label>
      </div>
      {error !== null && (
        <p className="settings-error" role="alert">
          {error}
        </p>
      )}
      <div className="settings-actions">
        {active !== null && (
          <button type="button" className="btn" onClick={() => void send(CLEAR)}>
            Clear status
          </button>
        )}
        <button type="button" className="btn primary" disabled={!dirty} onClick={save}>
          {busy ? "Saving…" : "Save status"}
        </button>
      </div>
    </fieldset>
  );
}
