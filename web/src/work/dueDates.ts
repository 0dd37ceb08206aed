/**
 * Due dates are stored as midnight UTC of the chosen day, so they are shown
 * and judged as that UTC calendar day: the card and the modal name the same
 * day in every time zone.
 */

/** The stored day of a due instant as "YYYY-MM-DD"; "" when there is none or it is unreadable. */
export function dueDay(dueAt: string | null | undefined): string {
  if (!dueAt) return "";
  const time = Date.parse(dueAt);
  return Number.isNaN(time) ? "" : new Date(time).toISOString().slice(0, 10);
}

const WHOLE_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The earliest year taken as meant: the date input holds a whole date for each digit of a year being typed (0002, 0020, 0202 on the way to 2027). */
const FIRST_YEAR = 1000;

/**
 * A day the date input's value names, as "YYYY-MM-DD": a real calendar day of a four-digit year
 * from 1000 on; null for anything else, such as a year still being typed or one past 9999.
 */
export function chosenDay(value: string): string | null {
  const match = WHOLE_DAY.exec(value);
  if (match === null) return null;
  const [year, month, day] = match.slice(1).map(Number) as [number, number, number];
  if (year < FIRST_YEAR) return null;
  const date = new Date(Date.UTC(year, month - 1, day));
  return date.getUTCMonth() === month - 1 && date.getUTCDate() === day ? value : null;
}

/** The value stored for a day chosen in the date input: its midnight UTC, or null when cleared. */
export function dueAtForDay(day: string): string | null {
  return WHOLE_DAY.test(day) ? `${day}T00:00:00.000Z` : null;
}

function utcFormat(options: Intl.DateTimeFormatOptions, locale?: string): Intl.DateTimeFormat {
  return new Intl.DateTimeFormat(locale, { ...options, timeZone: "UTC" });
}

/** The card's short text: month and day, e.g. "Mar 3". */
export function dueCardText(dueAt: string | null | undefined, locale?: string): string {
  const day = dueDay(dueAt);
  return day === "" ? "" : utcFormat({ month: "short", day: "numeric" }, locale).format(Date.parse(day));
}

/** The modal's read-only text: year, month and day, e.g. "Mar 3, 2027"; "—" without a date. */
export function dueLongText(dueAt: string | null | undefined, locale?: string): string {
  const day = dueDay(dueAt);
  return day === "" ? "—" : utcFormat({ year: "numeric", month: "short", day: "numeric" }, locale).format(Date.parse(day));
}

/** The viewer's own calendar day at `now`, as "YYYY-MM-DD". */
export function localDay(now: number): string {
  const date = new Date(now);
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Overdue once the viewer's calendar has passed the due day, unless the task is done. */
export function isOverdue(dueAt: string | null | undefined, status: string, now: number): boolean {
  const day = dueDay(dueAt);
  return day !== "" && status !== "done" && day < localDay(now);
}

/** A creation date as year, month and day in the viewer's time zone. */
export function createdText(createdAt: string, locale?: string): string {
  const time = Date.parse(createdAt);
  if (Number.isNaN(time)) return "";
  return new Intl.DateTimeFormat(locale, { year: "numeric", month: "short", day: "numeric" }).format(time);
}
