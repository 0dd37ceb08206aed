import { useState, type SubmitEvent } from "react";
import { useClientDeps, useSave } from "../state/index.ts";
import { Button, saveErrorCode, settingsErrorText } from "../ui/index.ts";
import "./settings.css";

const MIN_PASSWORD = 8;

/** Changes the password; the fields are emptied after a success and the passwords kept nowhere else. */
export function PasswordSection() {
  const { api } = useClientDeps();
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [confirm, setConfirm] = useState("");
  // The passwords go from the fields straight into the request, never into the save's record.
  const save = useSave({
    mutationFn: () => api.post("/auth/change-password", { currentPassword: current, newPassword: next }),
    onSuccess: () => {
      setCurrent("");
      setNext("");
      setConfirm("");
    },
  });
  const mismatch = next !== "" && confirm !== "" && next !== confirm;
  const ready = current !== "" && next.length >= MIN_PASSWORD && confirm === next && !save.busy;

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (ready) void save.run();
  };

  return (
    <form className="settings-group" onSubmit={submit}>
      <h3>Change password</h3>
      <label className="settings-field">
        <span>Current</span>
        <input type="password" autoComplete="current-password" value={current} onChange={(event) => setCurrent(event.target.value)} />
      </label>
      <label className="settings-field">
        <span>New</span>
        <input
          type="password"
          autoComplete="new-password"
          placeholder="At least 8 characters"
          value={next}
          onChange={(event) => setNext(event.target.value)}
        />
      </label>
      <label className="settings-field">
        <span>Confirm</span>
        <input type="password" autoComplete="new-password" value={confirm} onChange={(event) => setConfirm(event.target.value)} />
      </label>
      {mismatch && <p className="settings-error">Passwords don't match.</p>}
      {save.error !== null && (
        <p className="settings-error" role="alert">
          {settingsErrorText(saveErrorCode(save.error))}
        </p>
      )}
      <div className="settings-actions">
        {save.saved && (
          <span className="settings-saved" role="status">
            Password changed.
          </span>
        )}
        <Button type="submit" variant="primary" size="normal" disabled={!ready}>
          {save.busy ? "Changing…" : "Change password"}
        </Button>
      </div>
    </form>
  );
}
