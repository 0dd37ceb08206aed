import { activeStatus } from "./memberStatus.ts";
import type { StatusFields } from "./serverRecords.ts";
import { statusClearsText, statusExpiryMoment, statusLabel } from "./statusExpiry.ts";
import { useNowUntil } from "./useNow.ts";

export interface StatusDisplayProps {
  /** A member or user record with the status fields; nothing is shown without one. */
  user: StatusFields | null | undefined;
  /** The moment to judge the expiry at; by default the current time, looked at again when the status expires. */
  now?: Date | undefined;
}

/**
 * The moment to judge a status at: the given one, else the current time, with a redraw as the
 * status expires, so an expired status leaves the screen without anything else changing.
 */
function useStatusMoment(user: StatusFields | null | undefined, now: Date | undefined): Date {
  const time = useNowUntil(now === undefined ? statusExpiryMoment(user?.statusExpiresAt) : null);
  return now ?? new Date(time);
}

/** The status emoji beside a name, labelled with the whole status; nothing without an active emoji. */
export function StatusEmoji({ user, now: given }: StatusDisplayProps) {
  const now = useStatusMoment(user, given);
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
export function StatusLine({ user, now: given }: StatusDisplayProps) {
  const now = useStatusMoment(user, given);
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
