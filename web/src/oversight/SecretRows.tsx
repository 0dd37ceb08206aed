import { KeyRound, Plus, X } from "lucide-react";
import {
  isBadName,
  MAX_SECRET_NAME_LENGTH,
  MAX_SECRET_ROWS,
  MAX_SECRET_VALUE_LENGTH,
  normalizeCredentialName,
  type SecretRow,
} from "./approvalRules.ts";
import "./approvals.css";
import "./oversight.css";

export interface SecretRowsProps {
  rows: readonly SecretRow[];
  disabled: boolean;
  onChange: (rows: SecretRow[]) => void;
}

/** The credentials to install into the agent's environment on approval. */
export function SecretRows({ rows, disabled, onChange }: SecretRowsProps) {
  const update = (index: number, change: Partial<SecretRow>) =>
    onChange(rows.map((row, at) => (at === index ? { ...row, ...change } : row)));

  return (
    <div className="appr-secrets">
      {rows.map((row, index) => (
        <div className="appr-secret-row" key={index} data-testid="secret-row">
          <input
            className={isBadName(row.name) ? "appr-secret-name bad" : "appr-secret-name"}
            placeholder="ENV_VAR_NAME"
            aria-label="Secret name"
            maxLength={MAX_SECRET_NAME_LENGTH}
            value={row.name}
            disabled={disabled}
            onChange={(event) => update(index, { name: normalizeCredentialName(event.target.value) })}
          />
          <input
            className="appr-secret-value"
            type="password"
            placeholder="secret value"
            aria-label="Secret value"
            autoComplete="off"
            maxLength={MAX_SECRET_VALUE_LENGTH}
            value={row.value}
            disabled={disabled}
            onChange={(event) => update(index, { value: event.target.value })}
          />
          <button
            type="button"
            className="icon-btn"
            title="Remove secret"
            aria-label="Remove secret"
            disabled={disabled}
            onClick={() => onChange(rows.filter((_, at) => at !== index))}
          >
            <X size={14} aria-hidden="true" />
          </button>
        </div>
      ))}
      {rows.length < MAX_SECRET_ROWS && (
        <button
          type="button"
          className="appr-add-secret"
          title="Attach a credential — installed into the agent's environment on approve, never shown in chat"
          disabled={disabled}
          onClick={() => onChange([...rows, { name: "", value: "" }])}
        >
          {rows.length === 0 ? <KeyRound size={14} aria-hidden="true" /> : <Plus size={14} aria-hidden="true" />}
          {rows.length === 0 ? "Attach secret (env var) on approve…" : "Add another secret"}
        </button>
      )}
    </div>
  );
}
