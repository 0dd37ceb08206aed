const DAY_MS = 86_400_000;

function localMidnight(at: Date): number {
  return new Date(at.getFullYear(), at.getMonth(), at.getDate()).getTime();
}

/** Whole local calendar days from `then` to `now`; negative for a later day. */
function calendarDaysBetween(then: Date, now: Date): number {
  // Rounding absorbs the hour that a daylight-saving change adds or removes.
  return Math.round((localMidnight(now) - localMidnight(then)) / DAY_MS);
}

/** A message's time: the clock time today, "Nd ago" within a week, else the date. */
export function formatMessageTime(timestamp: string | number | Date, now: Date = new Date()): string {
  const at = new Date(timestamp);
  const days = calendarDaysBetween(at, now);
  if (days <= 0) return at.toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" });
  if (days <= 6) return `${days}d ago`;
  const sameYear = at.getFullYear() === now.getFullYear();
  return at.toLocaleDateString(undefined, sameYear ? { month: "short", day: "numeric" } : {
    month: "short",
    day: "numeric",
    year: "numeric",
  });
}

/** A short age: "just now", then minutes, hours and days ("5m", "3h", "2d"). */
export function relativeTime(timestamp: string | number | Date, now: number = Date.now()): string {
  const seconds = Math.max(0, Math.floor((now - new Date(timestamp).getTime()) / 1000));
  if (seconds < 60) return "just now";
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h`;
  return `${Math.floor(hours / 24)}d`;
}
