/** Rules of the approvals page: credential detection, secret rows, the decision body and the expiry text. */

/** An environment-variable name: an upper-case letter, then up to 63 upper-case letters, digits or "_". */
export const credentialNamePattern = /^[A-Z][A-Z0-9_]{0,63}$/;

export const MAX_NOTE_LENGTH = 2000;
export const MAX_SECRET_NAME_LENGTH = 64;
export const MAX_SECRET_VALUE_LENGTH = 4096;
export const MAX_SECRET_ROWS = 10;

const CREDENTIAL_WORDS = /credential|token|api.?key|secret|password|passphrase|access.?key/i;

/** Whether a request, by its scope and action, asks for a credential. */
export function asksForCredential(scope: string, action: string): boolean {
  return CREDENTIAL_WORDS.test(`${scope} ${action}`);
}

/** A typed name as it is kept: upper case, every character outside A-Z, 0-9 and "_" made "_". */
export function normalizeCredentialName(typed: string): string {
  return typed
    .toUpperCase()
    .replace(/[^A-Z0-9_]/g, "_")
    .slice(0, MAX_SECRET_NAME_LENGTH);
}

export interface SecretRow {
  name: string;
  value: string;
}

export function isBlankRow(row: SecretRow): boolean {
  return row.name === "" && row.value === "";
}

export function isCompleteRow(row: SecretRow): boolean {
  return row.name !== "" && row.value !== "";
}

/** A name that is typed but not ENV_VAR shaped (shown with a red border). */
export function isBadName(name: string): boolean {
  return name !== "" && !credentialNamePattern.test(name);
}

/** Every row that is not blank has a valid name and a value. */
export function rowsValid(rows: readonly SecretRow[]): boolean {
  return rows.every((row) => isBlankRow(row) || (credentialNamePattern.test(row.name) && row.value !== ""));
}

export type Decision = "approve" | "deny";

export interface DecisionBody {
  decision: string;
  note?: string;
  secrets?: Record<string, string>;
}

/** The body of a decision: the note when it has text, the complete rows only when approving. */
export function decisionBody(decision: Decision, note: string, rows: readonly SecretRow[]): DecisionBody {
  const body: DecisionBody = { decision };
  const trimmed = note.slice(0, MAX_NOTE_LENGTH);
  if (trimmed.trim() !== "") body.note = trimmed;
  const complete = rows.filter(isCompleteRow);
  if (decision === "approve" && complete.length > 0) {
    body.secrets = Object.fromEntries(complete.map((row) => [row.name, row.value]));
  }
  return body;
}

const HOUR_MS = 60 * 60 * 1000;

/** "expires in 3h", "expires in 2d", "expired — awaiting sweep", or null for a time that is not valid. */
export function approvalExpiryText(expiresAt: string | null | undefined, now: number): string | null {
  if (typeof expiresAt !== "string" || expiresAt === "") return null;
  const at = Date.parse(expiresAt);
  if (Number.isNaN(at)) return null;
  const difference = at - now;
  if (difference <= 0) return "expired — awaiting sweep";
  const hours = Math.round(difference / HOUR_MS);
  if (hours < 48) return `expires in ${Math.max(1, hours)}h`;
  return `expires in ${Math.round(hours / 24)}d`;
}

export const APPROVE_WITHOUT_SECRET_CONFIRM = [
  "This request asks for a credential, but no secret is attached.",
  "Approving delivers NOTHING to the agent — it still won't have the credential and the dependent work stays stuck.",
  "Approve anyway? (Cancel to go back and attach the secret, or deny with a note.)",
].join("\n\n");
