import { useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { sessionQueries, useClientDeps, useSave, useServerDraft } from "../state/index.ts";
import { Button, saveErrorCode, settingsErrorText } from "../ui/index.ts";
import { BUDGET_ERROR, budgetDirty, budgetText, parseBudget } from "./budget.ts";
import "./settings.css";

export interface WorkspaceBudgetSectionProps {
  workspaceId: string;
  currentUsd: number | null | undefined;
  isAdmin: boolean;
}

/** The workspace-wide monthly cap on estimated agent spend; empty means unlimited. The owner keys it by workspace. */
export function WorkspaceBudgetSection({ workspaceId, currentUsd, isAdmin }: WorkspaceBudgetSectionProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const save = useSave({
    mutationFn: async (typed: string) => {
      const value = parseBudget(typed);
      // Refused before it is sent; the sentence stands as the failure's code.
      if (!value.ok) throw new Error(BUDGET_ERROR);
      await api.patch(apiPath`/workspaces/${workspaceId}`, { budgetUsdMonth: value.usd });
    },
    onSuccess: () => client.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
  });
  const budget = useServerDraft(budgetText(currentUsd), save);
  const text = budget.value;
  const dirty = budgetDirty(text, currentUsd);
  return (
    <section className="settings-section" aria-labelledby="settings-budget">
      <h2 id="settings-budget">Monthly agent budget</h2>
      <p className="settings-text">
        A workspace-wide cap on estimated agent spend. When it's reached, all agent runs pause until you raise it or a new month starts.
        Per-agent caps live on each agent's page.
      </p>
      <div className="settings-budget-row">
        <span>$</span>
        <input
          // A number field reads an unparsable entry as empty, which would save "unlimited"; a text field keeps it.
          type="text"
          inputMode="decimal"
          placeholder="unlimited"
          aria-label="Monthly agent budget in US dollars"
          readOnly={!isAdmin || save.busy}
          value={text}
          onChange={(event) => {
            save.reset();
            budget.edit(event.target.value);
          }}
        />
        <span>/ month</span>
      </div>
      {isAdmin && (
        <div className="settings-actions">
          {save.error !== null && (
            <p className="settings-error" role="alert">
              {settingsErrorText(saveErrorCode(save.error))}
            </p>
          )}
          {save.saved && !budget.touched && !dirty && <span className="settings-saved">Saved.</span>}
          <Button variant="primary" size="normal" disabled={!dirty || save.busy} onClick={() => void budget.submit()}>
            {save.busy ? "Saving…" : "Save budget"}
          </Button>
        </div>
      )}
    </section>
  );
}
