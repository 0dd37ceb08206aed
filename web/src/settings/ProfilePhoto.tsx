import { useQueryClient } from "@tanstack/react-query";
import { useRef, useState } from "react";
import { checkAvatarFile, statusErrorText, useClientDeps, type MeUser } from "../state/index.ts";
import { Avatar } from "../ui/index.ts";
import { applyProfileReply } from "./applyProfileReply.ts";
import { errorCodeOf } from "./settingsErrorText.ts";
import "./settings.css";

/** The profile photo with add, change and remove; a file is checked before it is sent. */
export function ProfilePhoto({ user }: { user: MeUser }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const chooser = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const hasPhoto = Boolean(user.avatarUrl);

  const run = async (call: () => Promise<{ user: MeUser }>) => {
    setError(null);
    setBusy(true);
    try {
      applyProfileReply(client, await call());
    } catch (failure) {
      setError(statusErrorText(errorCodeOf(failure)));
    } finally {
      setBusy(false);
    }
  };

  const choose = async (file: File | undefined) => {
    if (chooser.current) chooser.current.value = "";
    if (file === undefined) return;
    const check = await checkAvatarFile(file);
    if (!check.ok) {
      setError(statusErrorText(check.error));
      return;
    }
    await run(() => api.upload<{ user: MeUser }>("/users/me/avatar", file));
  };

  return (
    <div className="profile-photo">
      <Avatar name={user.name ?? user.handle} size="xl" photoUrl={user.avatarUrl ?? null} />
      <div className="profile-photo-side">
        <div className="settings-actions">
          <button type="button" className="btn" disabled={busy} onClick={() => chooser.current?.click()}>
            {hasPhoto ? "Change photo" : "Add photo"}
          </button>
          {hasPhoto && (
            <button
              type="button"
              className="btn"
              disabled={busy}
              onClick={() => void run(() => api.del<{ user: MeUser }>("/users/me/avatar"))}
            >
              Remove photo
            </button>
          )}
        </div>
        <input
          ref={chooser}
          type="file"
          hidden
          accept="image/png,image/jpeg,image/webp,image/gif"
          aria-label="Profile photo file"
          onChange={(event) => void choose(event.target.files?.[0])}
        />
        <p className="muted settings-note">PNG, JPEG, WebP or GIF, up to 2 MB.</p>
        {error !== null && (
          <p className="settings-error" role="alert">
            {error}
          </p>
        )}
      </div>
    </div>
  );
}
