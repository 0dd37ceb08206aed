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
 * An edited form once the stored status changed, elsewhere or by expiring (`previous` is the
 * form the old status gave, `next` the one the new status gives). A form that only says what the
 * old status said, spaces aside, follows the new one; any other keeps what was typed, but "keep"
 * always means the stored status's expiry, so it becomes "Don't clear" when there is none.
 */
export function statusDraftRebased(edits: StatusDraft, previous: StatusDraft, next: StatusDraft): StatusDraft {
  if (!draftsDiffer(edits, previous)) return next;
  const keepUntil = next.keepUntil;
  return { ...edits, keepUntil, expiry: edits.expiry === "keep" && keepUntil === null ? "never" : edits.expiry };
}

/** The number of code points of the trimmed text, as the counter shows it. */
export function statusLength(text: string): number {
  return [...text.trim()].length;
}
