import { useQueryClient } from "@tanstack/react-query";
import { sessionQueries, useClientDeps, useSave, useServerDraft, type MeUser } from "../state/index.ts";
import { Button, saveErrorCode, settingsErrorText } from "../ui/index.ts";
import { PasswordSection } from "./PasswordSection.tsx";
import { ProfilePhoto } from "./ProfilePhoto.tsx";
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
  const save = useSave({
    mutationFn: (form: ProfileForm) => api.patch("/users/me", changedProfile(form, stored)),
    onSuccess: () => client.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
  });
  const form = useServerDraft(stored, save);
  const dirty = Object.keys(changedProfile(form.value, stored)).length > 0;
  const edit = (field: keyof ProfileForm, value: string) => form.edit((current) => ({ ...current, [field]: value }));

  return (
    <section className="settings-section" aria-labelledby="settings-profile">
      <h2 id="settings-profile">Profile</h2>
      <ProfilePhoto user={user} />
      <label className="settings-field">
        <span>Name</span>
        <input maxLength={100} value={form.value.name} onChange={(event) => edit("name", event.target.value)} />
      </label>
      <label className="settings-field">
        <span>Handle</span>
        <input className="mono" maxLength={40} value={form.value.handle} onChange={(event) => edit("handle", event.target.value)} />
      </label>
      <label className="settings-field">
        <span>Email</span>
        <input type="email" maxLength={255} value={form.value.email} onChange={(event) => edit("email", event.target.value)} />
      </label>
      {save.error !== null && (
        <p className="settings-error" role="alert">
          {settingsErrorText(saveErrorCode(save.error))}
        </p>
      )}
      <div className="settings-actions">
        {save.saved && !form.touched && !dirty && <span className="settings-saved">Saved.</span>}
        <Button variant="primary" size="normal" disabled={!dirty || save.busy} onClick={() => void form.submit()}>
          {save.busy ? "Saving…" : "Save profile"}
        </Button>
      </div>
      <StatusEditor user={user} />
      <PasswordSection />
    </section>
  );
}
