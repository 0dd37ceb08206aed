import { useState, type FormEvent } from "react";
import { useClientDeps } from "../state/index.ts";
import { errorCodeOf, settingsErrorText } from "./settingsErrorText.ts";
import "./settings.css";

const MIN_PASSWORD = 8;

/** Changes the password; the fields are emptied after a success and the passwords kept nowhere else. */
export function PasswordSection() {
  const { api } = useClientDeps();
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [confirm, setConfirm] = useState("");
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mismatch = next !== "" && confirm !== "" && next !== confirm;
  const ready = current !== "" && next.length >= MIN_PASSWORD && confirm === next && !busy;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    setError(null);
    setDone(false);
    setBusy(true);
    try {
      await api.post("/auth/change-password", { currentPassword: current, newPassword: next });
      setCurrent("");
      setNext("");
      setConfirm("");
      setDone(true);
    } catch (failure) {
      setError(settingsErrorText(errorCodeOf(failure)));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="settings-group" onSubmit={(event) => void submit(event)}>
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
      {error !== null && (
        <p className="settings-error" role="alert">
          {error}
        </p>
      )}
      <div className="settings-actions">
        {done && <span className="settings-saved" role="status">Password changed.</span>}
        <button type="submit" className="btn primary" disabled={!ready}>
          {busy ? "Changing…" : "Change password"}
        </button>
      </div>
    </form>
  );
}
