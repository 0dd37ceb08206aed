import { useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { sessionQueries, useClientDeps, useSave, useServerDraft, type MeWorkspace } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import "./settings.css";

const MAX_MISSION = 2000;

/** The shared context every agent of the workspace inherits; admins edit it. The owner keys it by workspace. */
export function WorkspaceMissionSection({ workspace, isAdmin }: { workspace: MeWorkspace; isAdmin: boolean }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const stored = workspace.mission ?? "";
  const save = useSave({
    mutationFn: (mission: string) => api.patch(apiPath`/workspaces/${workspace.id}`, { mission }),
    onSuccess: () => client.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
  });
  const mission = useServerDraft(stored, save);
  const text = mission.value;

  return (
    <section className="settings-section" aria-labelledby="settings-mission">
      <h2 id="settings-mission">Workspace mission</h2>
      <p className="settings-text">
        Inherited by every agent in <strong>{workspace.name}</strong>. Tell them what you build, who the product serves, and any name
        disambiguations they should know. Agents inherit this automatically — no per-agent repetition needed.
      </p>
      <textarea
        className="settings-mission mono"
        rows={5}
        maxLength={MAX_MISSION}
        aria-label="Workspace mission"
        readOnly={!isAdmin || save.busy}
        placeholder={
          isAdmin
            ? "e.g. We build Tallowin — a chat workspace where humans and AI agents collaborate as teammates. Vorsanta is the product; Hermes is our agent runtime — never confuse the two."
            : "Only workspace admins can edit the mission."
        }
        value={text}
        onChange={(event) => mission.edit(event.target.value)}
      />
      <div className="settings-actions">
        <span className="muted settings-counter">
          {text.length}/{MAX_MISSION}
        </span>
        {isAdmin && (
          <>
            {save.error !== null && (
              <p className="settings-error" role="alert">
                {save.error.message === "" ? "save_failed" : save.error.message}
              </p>
            )}
            {save.saved && !mission.touched && text === stored && <span className="settings-saved">Saved.</span>}
            <Button variant="primary" size="normal" disabled={text === stored || save.busy} onClick={() => void mission.submit()}>
              {save.busy ? "Saving…" : "Save mission"}
            </Button>
          </>
        )}
      </div>
    </section>
  );
}
