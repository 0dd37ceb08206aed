import { activeStatus, type StatusExpiryPreset, type StatusFields } from "../state/index.ts";

export type ExpiryChoice = StatusExpiryPreset | "keep";

export interface StatusDraft {
  emoji: string;
  text: string;
  expiry: ExpiryChoice;
  /** The current expiry (ISO time) kept by "keep". */
  keepUntil: string | null;
}

export const statusQuickPicks = [
  { id: "meeting", emoji: "📅", text: "In a meeting" },
  { id: "commuting", emoji: "🚌", text: "Commuting" },
  { id: "sick", emoji: "🤒", text: "Out sick" },
  { id: "vacation", emoji: "🌴", text: "On vacation" },
  { id: "remote", emoji: "🏠", text: "Working remotely" },
] as const;

export const expiryLabels: Readonly<Record<StatusExpiryPreset, string>> = {
  never: "Don't clear",
  "30m": "30 minutes",
  "1h": "1 hour",
  "4h": "4 hours",
  today: "Today",
  week: "This week",
};

/** The editor's form state for a user's status as it stands at `now`. */
export function statusDraftOf(user: StatusFields | null | undefined, now: Date): StatusDraft {
  const status = activeStatus(user, now);
  const keepUntil = status?.statusExpiresAt ?? null;
  return {
    emoji: status?.statusEmoji ?? "",
    text: status?.statusText ?? "",
    expiry: keepUntil === null ? "never" : "keep",
    keepUntil,
  };
}

/** Whether a form says something else than `other`; spaces around the texts do not count. */
function draftsDiffer(draft: StatusDraft, other: StatusDraft): boolean {
  return draft.emoji.trim() !== other.emoji.trim() || draft.text.trim() !== other.text.trim() || draft.expiry !== other.expiry;
}

/** Whether the form differs from the user's status at `now`. */
export function statusDirty(draft: StatusDraft, user: StatusFields | null | undefined, now: Date): boolean {
  return draftsDiffer(draft, statusDraftOf(user, now));
}

/**
 * The form once the stored status changed elsewhere (`followed` is the form the old status gave,
 * `next` the one the new status gives): an untouched form follows the new status; an edited one
 * keeps what was typed.
 */
export function draftAfterStatusChange(draft: StatusDraft, followed: StatusDraft, next: StatusDraft): StatusDraft {
  return draftsDiffer(draft, followed) ? draft : next;
}

/**
 * The form once the status it was made from has expired (`before` is a time it was still
 * active): an untouched form follows the status, which is now none; an edited one keeps what
 * was typed but can no longer keep the past expiry.
 */
export function draftAfterExpiry(
  draft: StatusDraft,
  user: StatusFields | null | undefined,
  before: Date,
  at: Date,
): StatusDraft {
  if (!statusDirty(draft, user, before)) return statusDraftOf(user, at);
  return { ...draft, expiry: draft.expiry === "keep" ? "never" : draft.expiry, keepUntil: null };
}

/** The number of code points of the trimmed text, as the counter shows it. */
export function statusLength(text: string): number {
  return [...text.trim()].length;
}
