import { useQueryClient } from "@tanstack/react-query";
import { useRef } from "react";
import { checkAvatarFile, useClientDeps, useSave, type MeUser } from "../state/index.ts";
import { Avatar, Button, saveErrorCode, statusErrorText } from "../ui/index.ts";
import { applyProfileReply } from "./applyProfileReply.ts";
import "./settings.css";

/** The profile photo with add, change and remove; a file is checked before it is sent. */
export function ProfilePhoto({ user }: { user: MeUser }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const chooser = useRef<HTMLInputElement>(null);
  const hasPhoto = Boolean(user.avatarUrl);
  // A file to upload, or null to remove the photo.
  const save = useSave({
    mutationFn: async (file: File | null) => {
      if (file === null) return api.del<{ user: MeUser }>("/users/me/avatar");
      const check = await checkAvatarFile(file);
      // Refused before it is sent, with a code of its own.
      if (!check.ok) throw new Error(check.error);
      return api.upload<{ user: MeUser }>("/users/me/avatar", file);
    },
    onSuccess: (reply) => applyProfileReply(client, reply),
  });

  const choose = (file: File | undefined) => {
    if (chooser.current) chooser.current.value = "";
    if (file !== undefined) void save.run(file);
  };

  return (
    <div className="profile-photo">
      <Avatar name={user.name ?? user.handle} size="xl" photoUrl={user.avatarUrl ?? null} />
      <div className="profile-photo-side">
        <div className="settings-actions">
          <Button size="normal" disabled={save.busy} onClick={() => chooser.current?.click()}>
            {hasPhoto ? "Change photo" : "Add photo"}
          </Button>
          {hasPhoto && (
            <Button size="normal" disabled={save.busy} onClick={() => void save.run(null)}>
              Remove photo
            </Button>
          )}
        </div>
        <input
          ref={chooser}
          type="file"
          hidden
          accept="image/png,image/jpeg,image/webp,image/gif"
          aria-label="Profile photo file"
          onChange={(event) => choose(event.target.files?.[0])}
        />
        <p className="muted settings-note">PNG, JPEG, WebP or GIF, up to 2 MB.</p>
        {save.error !== null && (
          <p className="settings-error" role="alert">
            {statusErrorText(saveErrorCode(save.error))}
          </p>
        )}
      </div>
    </div>
  );
}
