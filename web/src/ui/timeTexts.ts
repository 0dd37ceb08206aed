const DAY_MS = 86_400_000;

// Built once: making a formatter per call (as `toLocaleTimeString` with options does) costs
// about a millisecond, and a conversation formats a time for every row it draws.
const clockTime = new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit" });
const dayThisYear = new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric" });
const dayOtherYear = new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric", year: "numeric" });

function localMidnight(at: Date): number {
  return new Date(at.getFullYear(), at.getMonth(), at.getDate()).getTime();
}

/** Whole local calendar days from `then` to `now`; negative for a later day. */
function calendarDaysBetween(then: Date, now: Date): number {
  // Rounding absorbs the hour that a daylight-saving change adds or removes.
  return Math.round((localMidnight(now) - localMidnight(then)) / DAY_MS);
}

/** A message's time seen at `now`: the clock time today, "Nd ago" within a week, else the date. */
export function formatMessageTime(timestamp: string | number | Date, now: Date): string {
  const at = new Date(timestamp);
  // A formatter throws on an invalid date; a row with a broken time still shows.
  if (Number.isNaN(at.getTime())) return "";
  const days = calendarDaysBetween(at, now);
  if (days <= 0) return clockTime.format(at);
  if (days <= 6) return `${days}d ago`;
  return (at.getFullYear() === now.getFullYear() ? dayThisYear : dayOtherYear).format(at);
}

/** A short age at `now`: "just now", then minutes, hours and days ("5m", "3h", "2d"); nothing for a time that is not a date. */
export function relativeTime(timestamp: string | number | Date, now: number): string {
  const at = new Date(timestamp).getTime();
  if (Number.isNaN(at)) return "";
  const seconds = Math.max(0, Math.floor((now - at) / 1000));
  if (seconds < 60) return "just now";
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h`;
  return `${Math.floor(hours / 24)}d`;
}
