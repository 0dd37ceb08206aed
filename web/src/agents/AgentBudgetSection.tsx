import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "../state/index.ts";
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

/** The agent's monthly spending cap; empty means unlimited. */
export function AgentBudgetSection({ agentId, budget, pausedForBudget, readOnly, onSaved }: AgentBudgetSectionProps) {
  const { api } = useClientDeps();
  const [typed, setTyped] = useState(budget === null ? "" : String(budget));
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const parsed = parseBudget(typed);
  const unchanged = parsed.ok && parsed.value === budget;

  const save = async () => {
    if (!parsed.ok) {
      setMessage("Enter a dollar amount, or leave empty for unlimited.");
      return;
    }
    setSaving(true);
    setMessage(null);
    try {
      await api.patch(apiPath`/agents/${agentId}`, { budgetUsdMonth: parsed.value });
      onSaved();
    } catch (failure) {
      setMessage(saveErrorText(failure));
    } finally {
      setSaving(false);
    }
  };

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
            onChange={(event) => setTyped(event.target.value)}
          />
          <span>/ month</span>
          <button type="button" className="btn sm" disabled={saving || unchanged} onClick={() => void save()}>
            {saving ? "…" : "Save"}
          </button>
        </div>
      )}
      {message !== null && (
        <p className="agent-alert" role="alert">
          {message}
        </p>
      )}
      {pausedForBudget && (
        <p className="agent-warn">Paused: monthly budget reached. Raise the budget and hit Resume.</p>
      )}
      <p className="agent-note">
        Estimated spend (the agent calls the gateway directly, so costs are derived from run sizes). At the cap the agent
        pauses until you raise it or the month rolls over.
      </p>
    </div>
  );
}
