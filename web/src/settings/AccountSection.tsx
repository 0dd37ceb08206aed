import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { sessionQueries, useClientDeps, type MeUser } from "../state/index.ts";
import { PasswordSection } from "./PasswordSection.tsx";
import { ProfilePhoto } from "./ProfilePhoto.tsx";
import { errorCodeOf, settingsErrorText } from "./settingsErrorText.ts";
import { StatusEditor } from "./StatusEditor.tsx";
import "./settings.css";

interface ProfileForm {
  name: string;
  handle: string;
  email: string;
}

/** Only the fields that changed: trimmed, and the handle without one leading "@". */
export function changedProfile(form: ProfileForm, user: ProfileForm): Partial<ProfileForm> {
  const changes: Partial<ProfileForm> = {};
  if (form.name !== user.name) changes.name = form.name.trim();
  if (form.handle !== user.handle) changes.handle = form.handle.trim().replace(/^@/, "");
  if (form.email !== user.email) changes.email = form.email.trim();
  return changes;
}

/** The person's photo, name, handle and e-mail, then their status and password. */
export function AccountSection({ user }: { user: MeUser }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const stored: ProfileForm = { name: user.name ?? "", handle: user.handle ?? "", email: user.email ?? "" };
  const [form, setForm] = useState(stored);
  const [busy, setBusy] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the form follows each new copy of the account
    setForm({ name: stored.name, handle: stored.handle, email: stored.email });
  }, [stored.name, stored.handle, stored.email]);

  const changes = changedProfile(form, stored);
  const dirty = Object.keys(changes).length > 0;

  const edit = (field: keyof ProfileForm, value: string) => {
    setSaved(false);
    setForm((current) => ({ ...current, [field]: value }));
  };

  const save = async () => {
    setError(null);
    setBusy(true);
    try {
      await api.patch("/users/me", changes);
      await client.invalidateQueries({ queryKey: sessionQueries.me().queryKey });
      setSaved(true);
    } catch (failure) {
      setError(settingsErrorText(errorCodeOf(failure)));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="settings-section" aria-labelledby="settings-profile">
      <h2 id="settings-profile">Profile</h2>
      <ProfilePhoto user={user} />
      <label className="settings-field">
        <span>Name</span>
        <input maxLength={100} value={form.name} onChange={(event) => edit("name", event.target.value)} />
      </label>
      <label className="settings-field">
        <span>Handle</span>
        <input className="mono" maxLength={40} value={form.handle} onChange={(event) => edit("handle", event.target.value)} />
      </label>
      <label className="settings-field">
        <span>Email</span>
        <input type="email" maxLength={255} value={form.email} onChange={(event) => edit("email", event.target.value)} />
      </label>
      {error !== null && (
        <p className="settings-error" role="alert">
          {error}
        </p>
      )}
      <div className="settings-actions">
        {saved && !dirty && <span className="settings-saved">Saved.</span>}
        <button type="button" className="btn primary" disabled={!dirty || busy} onClick={() => void save()}>
          {busy ? "Saving…" : "Save profile"}
        </button>
      </div>
      <StatusEditor user={user} />
      <PasswordSection />
    </section>
  );
}
