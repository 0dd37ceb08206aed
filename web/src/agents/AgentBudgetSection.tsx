import { apiPath } from "../api/index.ts";
import { useClientDeps, useSave, useServerDraft } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import { saveErrorText } from "./agentPolicyRecords.ts";
import { budgetText, parseBudget } from "./agentPolicySettings.ts";
import "./agentPage.css";

export interface AgentBudgetSectionProps {
  agentId: string;
  budget: number | null;
  pausedForBudget: boolean;
  readOnly: boolean;
  onSaved: () => void;
}

const BUDGET_SENTENCE = "Enter a dollar amount, or leave empty for unlimited.";

/** The agent's monthly spending cap; empty means unlimited. It follows the stored cap until edited. */
export function AgentBudgetSection({ agentId, budget, pausedForBudget, readOnly, onSaved }: AgentBudgetSectionProps) {
  const { api } = useClientDeps();
  const save = useSave({
    mutationFn: async (text: string) => {
      const value = parseBudget(text);
      // Refused before it is sent; the sentence stands as the failure's message.
      if (!value.ok) throw new Error(BUDGET_SENTENCE);
      await api.patch(apiPath`/agents/${agentId}`, { budgetUsdMonth: value.value });
    },
    onSuccess: onSaved,
  });
  const draft = useServerDraft(budget === null ? "" : String(budget), save);
  const typed = draft.value;
  const parsed = parseBudget(typed);
  const unchanged = parsed.ok && parsed.value === budget;
  const saving = save.busy;

  return (
    <div className="agent-budget" data-testid="agent-budget">
      {readOnly ? (
        <p className="agent-value">{budgetText(budget)}</p>
      ) : (
        <div className="agent-row">
          <span>$</span>
          <input
            type="number"
            className="agent-number"
            min={0}
            step={0.5}
            placeholder="unlimited"
            aria-label="Monthly budget in dollars"
            value={typed}
            disabled={saving}
            onChange={(event) => draft.edit(event.target.value)}
          />
          <span>/ month</span>
          <Button disabled={saving || unchanged} onClick={() => void draft.submit()}>
            {saving ? "…" : "Save"}
          </Button>
        </div>
      )}
      {save.error !== null && (
        <p className="agent-alert" role="alert">
          {saveErrorText(save.error)}
        </p>
      )}
      {pausedForBudget && <p className="agent-warn">Paused: monthly budget reached. Raise the budget and hit Resume.</p>}
      <p className="agent-note">
        Estimated spend (the agent calls the gateway directly, so costs are derived from run sizes). At the cap the agent pauses until you
        raise it or the month rolls over.
      </p>
    </div>
  );
}
