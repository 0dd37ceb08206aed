import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { apiPath } from "../api/index.ts";
import { sessionQueries, useClientDeps } from "../state/index.ts";
import { BUDGET_ERROR, budgetDirty, budgetText, parseBudget } from "./budget.ts";
import { errorCodeOf, settingsErrorText } from "./settingsErrorText.ts";
import "./settings.css";

export interface WorkspaceBudgetSectionProps {
  workspaceId: string;
  currentUsd: number | null | undefined;
  isAdmin: boolean;
}

/** The workspace-wide monthly cap on estimated agent spend; empty means unlimited. */
export function WorkspaceBudgetSection({ workspaceId, currentUsd, isAdmin }: WorkspaceBudgetSectionProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const [text, setText] = useState(budgetText(currentUsd));
  const [busy, setBusy] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // eslint-disable-next-line react-hooks/set-state-in-effect -- the field follows each new copy of the budget
  useEffect(() => setText(budgetText(currentUsd)), [workspaceId, currentUsd]);

  const save = async () => {
    const value = parseBudget(text);
    if (!value.ok) {
      setError(BUDGET_ERROR);
      return;
    }
    setError(null);
    setBusy(true);
    try {
      await api.patch(apiPath`/workspaces/${workspaceId}`, { budgetUsdMonth: value.usd });
      await client.invalidateQueries({ queryKey: sessionQueries.me().queryKey });
      setSaved(true);
    } catch (failure) {
      setError(settingsErrorText(errorCodeOf(failure)));
    } finally {
      setBusy(false);
    }
  };

  const dirty = budgetDirty(text, currentUsd);
  return (
    <section className="settings-section" aria-labelledby="settings-budget">
      <h2 id="settings-budget">Monthly agent budget</h2>
      <p className="settings-text">
        A workspace-wide cap on estimated agent spend. When it's reached, all agent runs pause until you raise it or a
        new month starts. Per-agent caps live on each agent's page.
      </p>
      <div className="settings-budget-row">
        <span>$</span>
        <input
          // A number field reads an unparsable entry as empty, which would save "unlimited"; a text field keeps it.
          type="text"
          inputMode="decimal"
          placeholder="unlimited"
          aria-label="Monthly agent budget in US dollars"
          readOnly={!isAdmin || busy}
          value={text}
          onChange={(event) => {
            setSaved(false);
            setError(null);
            setText(event.target.value);
          }}
        />
        <span>/ month</span>
      </div>
      {isAdmin && (
        <div className="settings-actions">
          {error !== null && (
            <p className="settings-error" role="alert">
              {error}
            </p>
          )}
          {saved && !dirty && <span className="settings-saved">Saved.</span>}
          <button type="button" className="btn primary" disabled={!dirty || busy} onClick={() => void save()}>
            {busy ? "Saving…" : "Save budget"}
          </button>
        </div>
      )}
    </section>
  );
}
