import { apiPath, buildSettings } from "../api/index.ts";
import { useClientDeps, useSave, useServerDraft } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import { saveErrorText } from "./agentPolicyRecords.ts";
import {
  DEFAULT_CHAIN_PAUSE,
  DM_POLICY_LABELS,
  effectiveChainPause,
  initialPolicyDraft,
  MAX_CHAIN_PAUSE,
  policyChange,
  policyChangeLines,
  type DmPolicy,
  type PolicyConfig,
  type PolicyDraft,
} from "./agentPolicyRules.ts";
import "./agentPage.css";

const DEFAULT_ACCOUNT_SITE = "https://vorsanta.com/";

function workspacesAppUrl(): string {
  return new URL("/account/workspaces", buildSettings.accountSiteUrl ?? buildSettings.makerSiteUrl ?? DEFAULT_ACCOUNT_SITE).href;
}

export interface AgentPolicySectionProps {
  agentId: string;
  config: PolicyConfig;
  offerDm: boolean;
  readOnly: boolean;
  onSaved: () => void;
}

/** Who may message the agent directly and after how many bot messages in a row a chain pauses; the form follows the stored policy until edited. */
export function AgentPolicySection({ agentId, config, offerDm, readOnly, onSaved }: AgentPolicySectionProps) {
  const { api } = useClientDeps();
  const save = useSave({
    mutationFn: (changed: PolicyConfig) => api.patch(apiPath`/agents/${agentId}`, { config: changed }),
    onSuccess: onSaved,
  });
  const form = useServerDraft(initialPolicyDraft(config), {
    run: (edited: PolicyDraft) => {
      const change = policyChange(config, edited, offerDm);
      return save.run(change.ok ? change.config : {});
    },
  });
  const draft = form.value;
  const setDraft = form.edit;
  const saving = save.busy;

  if (readOnly) {
    const chain = effectiveChainPause(config);
    return <p className="agent-value">{chain === 0 ? "No limit" : `Pauses after ${chain} bot messages in a row`}</p>;
  }

  const change = policyChange(config, draft, offerDm);
  const changedKeys = change.ok ? change.config : {};
  const lines = policyChangeLines(config, changedKeys);

  return (
    <div className="agent-policy" data-testid="agent-policy">
      {offerDm && (
        <fieldset className="agent-dm">
          <legend>Who can DM this bot</legend>
          {(Object.keys(DM_POLICY_LABELS) as DmPolicy[]).map((policy) => (
            <label key={policy}>
              <input
                type="radio"
                name={`dm-${agentId}`}
                checked={draft.dmPolicy === policy}
                disabled={saving}
                onChange={() => setDraft({ ...draft, dmPolicy: policy })}
              />
              {DM_POLICY_LABELS[policy]}
            </label>
          ))}
          <p className="agent-note">When someone else DMs an owner-only bot, it isn't woken — they just see a short notice (no cost).</p>
        </fieldset>
      )}
      <div className="agent-row">
        <span>Pause after</span>
        <input
          type="number"
          className="agent-number"
          min={1}
          max={MAX_CHAIN_PAUSE}
          step={1}
          aria-label="Bot messages in a row before pausing"
          value={draft.chainText}
          disabled={draft.unlimited || saving}
          onChange={(event) => setDraft({ ...draft, chainText: event.target.value })}
        />
        <span>bot messages</span>
        <label className="agent-check">
          <input
            type="checkbox"
            checked={draft.unlimited}
            disabled={saving}
            onChange={(event) => setDraft({ ...draft, unlimited: event.target.checked })}
          />
          No limit
        </label>
        <Button disabled={saving || !change.ok || lines.length === 0} onClick={() => void form.submit()}>
          {saving ? "…" : "Save"}
        </Button>
      </div>
      {!change.ok && (
        <p className="agent-alert" role="alert">
          Enter a whole number from 1 to {MAX_CHAIN_PAUSE}.
        </p>
      )}
      {lines.length > 0 && (
        <ul className="agent-pending-change" aria-label="Changes to save" data-testid="policy-changes">
          {lines.map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
      )}
      {save.error !== null && (
        <p className="agent-alert" role="alert">
          {saveErrorText(save.error)}
        </p>
      )}
      <p className="agent-note">
        When bots talk to each other with no human message for this many messages, new turns pause and the owner is notified. Work already
        running is never cut off. Any human message resumes it. Default {DEFAULT_CHAIN_PAUSE}.
      </p>
      <p className="agent-note">
        Team tool access is set in the{" "}
        <a href={workspacesAppUrl()} target="_blank" rel="noopener noreferrer">
          Ravlino workspace app
        </a>
        .
      </p>
    </div>
  );
}
