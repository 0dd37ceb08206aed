import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { apiPath } from "../api/index.ts";
import { sessionQueries, useClientDeps, type MeWorkspace } from "../state/index.ts";
import "./settings.css";

const MAX_MISSION = 2000;

/** The shared context every agent of the workspace inherits; admins edit it. */
export function WorkspaceMissionSection({ workspace, isAdmin }: { workspace: MeWorkspace; isAdmin: boolean }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const stored = workspace.mission ?? "";
  const [text, setText] = useState(stored);
  const [busy, setBusy] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // eslint-disable-next-line react-hooks/set-state-in-effect -- the field follows each new copy of the mission
  useEffect(() => setText(stored), [workspace.id, stored]);

  const save = async () => {
    setError(null);
    setBusy(true);
    try {
      await api.patch(apiPath`/workspaces/${workspace.id}`, { mission: text });
      await client.invalidateQueries({ queryKey: sessionQueries.me().queryKey });
      setSaved(true);
    } catch (failure) {
      setError(failure instanceof Error && failure.message !== "" ? failure.message : "save_failed");
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="settings-section" aria-labelledby="settings-mission">
      <h2 id="settings-mission">Workspace mission</h2>
      <p className="settings-text">
        Inherited by every agent in <strong>{workspace.name}</strong>. Tell them what you build, who the product serves,
        and any name disambiguations they should know. Agents inherit this automatically — no per-agent repetition
        needed.
      </p>
      <textarea
        className="settings-mission mono"
        rows={5}
        maxLength={MAX_MISSION}
        aria-label="Workspace mission"
        readOnly={!isAdmin || busy}
        placeholder={
          isAdmin
            ? "e.g. We build Tallowin — a chat workspace where humans and AI agents collaborate as teammates. Vorsanta is the product; Hermes is our agent runtime — never confuse the two."
            : "Only workspace admins can edit the mission."
        }
        value={text}
        onChange={(event) => {
          setSaved(false);
          setText(event.target.value);
        }}
      />
      <div className="settings-actions">
        <span className="muted settings-counter">
          {text.length}/{MAX_MISSION}
        </span>
        {isAdmin && (
          <>
            {error !== null && (
              <p className="settings-error" role="alert">
                {error}
              </p>
            )}
            {saved && text === stored && <span className="settings-saved">Saved.</span>}
            <button type="button" className="btn primary" disabled={text === stored || busy} onClick={() => void save()}>
              {busy ? "Saving…" : "Save mission"}
            </button>
          </>
        )}
      </div>
    </section>
  );
}
