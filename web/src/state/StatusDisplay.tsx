import { activeStatus } from "./memberStatus.ts";
import type { StatusFields } from "./serverRecords.ts";
import { statusClearsText, statusLabel } from "./statusExpiry.ts";

export interface StatusDisplayProps {
  /** A member or user record with the status fields; nothing is shown without one. */
  user: StatusFields | null | undefined;
  /** The moment to judge the expiry at; the current time by default. */
  now?: Date | undefined;
}

/** The status emoji beside a name, labelled with the whole status; nothing without an active emoji. */
export function StatusEmoji({ user, now = new Date() }: StatusDisplayProps) {
  const status = activeStatus(user, now);
  if (status?.statusEmoji == null) return null;
  const label = statusLabel(status, now);
  return (
    <span className="status-emoji" role="img" aria-label={label} title={label}>
      {status.statusEmoji}
    </span>
  );
}

/** The status as a line: emoji, text and when it clears; nothing without an active status. */
export function StatusLine({ user, now = new Date() }: StatusDisplayProps) {
  const status = activeStatus(user, now);
  if (status === null) return null;
  const clears = statusClearsText(status.statusExpiresAt, now);
  return (
    <span className="status-line">
      {status.statusEmoji !== null && <span className="status-line-emoji">{status.statusEmoji}</span>}
      {status.statusText !== null && <span className="status-line-text">{status.statusText}</span>}
      {clears !== "" && <span className="status-line-until">{clears}</span>}
    </span>
  );
}
