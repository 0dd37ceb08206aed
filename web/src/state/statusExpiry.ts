import { pageNavigator } from "../api/index.ts";
import type { MemberStatus } from "./memberStatus.ts";

/** The editor's "Clear after" choices, in order. */
export const statusExpiryPresets = ["never", "30m", "1h", "4h", "today", "week"] as const;

export type StatusExpiryPreset = (typeof statusExpiryPresets)[number];

const PRESET_MINUTES = { "30m": 30, "1h": 60, "4h": 240 } as const;

/** Local midnight `days` days after the start of `now`'s day (the local calendar handles DST). */
function midnightAfter(now: Date, days: number): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + days);
}

/**
 * When a preset clears the status, from `now`: null for "never"; "today" is
 * the local midnight that starts tomorrow; "week" the local midnight that
 * starts the next week (`weekStart`, Sunday = 0), a full week ahead on the
 * week-start day itself.
 */
export function expiryFromPreset(preset: StatusExpiryPreset, now: Date, weekStart: number): Date | null {
  switch (preset) {
    case "never":
      return null;
    case "30m":
    case "1h":
    case "4h":
      return new Date(now.getTime() + PRESET_MINUTES[preset] * 60_000);
    case "today":
      return midnightAfter(now, 1);
    case "week": {
      const start = ((weekStart % 7) + 7) % 7;
      return midnightAfter(now, (start - now.getDay() + 7) % 7 || 7);
    }
  }
}

interface WeekInfo {
  firstDay?: number;
}

/** Engines offer the week information as a method, a getter or not at all. */
interface LocaleWithWeekInfo extends Intl.Locale {
  getWeekInfo?: () => WeekInfo;
  weekInfo?: WeekInfo;
}

/**
 * The first day of the week (Sunday = 0) for `languageTag`, else for the
 * browser's language, else for "en-US"; 0 when the engine cannot tell.
 */
export function localeWeekStart(languageTag?: string): number {
  try {
    const tag = languageTag ?? (pageNavigator()?.language || "en-US");
    const locale = new Intl.Locale(tag) as LocaleWithWeekInfo;
    const firstDay = (locale.getWeekInfo?.() ?? locale.weekInfo)?.firstDay;
    return typeof firstDay === "number" && Number.isInteger(firstDay) ? ((firstDay % 7) + 7) % 7 : 0;
  } catch {
    return 0;
  }
}

function sameLocalDate(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** The moment a status expires, in milliseconds since the epoch; null without a readable expiry. */
export function statusExpiryMoment(expiry: string | null | undefined): number | null {
  const moment = expiry === null || expiry === undefined ? Number.NaN : Date.parse(expiry);
  return Number.isNaN(moment) ? null : moment;
}

/** "Clears at 3:05 PM" for today, "Clears Fri, Mar 6, 3:05 PM" for another day; "" without a readable expiry. */
export function statusClearsText(expiry: string | Date | null | undefined, now: Date, locale?: string): string {
  if (expiry === null || expiry === undefined) return "";
  const at = new Date(expiry);
  if (Number.isNaN(at.getTime())) return "";
  if (sameLocalDate(at, now)) {
    return `Clears at ${at.toLocaleTimeString(locale, { hour: "numeric", minute: "2-digit" })}`;
  }
  const when = at.toLocaleString(locale, {
    weekday: "short",
    month: "short",
    day: "numeric",
    hour: "numeric",
    minute: "2-digit",
  });
  return `Clears ${when}`;
}

/** The accessible label of a status: "Status: 🌴 On leave, clears at 3:05 PM". */
export function statusLabel(status: MemberStatus, now: Date, locale?: string): string {
  const shown = [status.statusEmoji, status.statusText].filter((part) => part !== null && part !== "").join(" ");
  const clears = statusClearsText(status.statusExpiresAt, now, locale);
  return clears === "" ? `Status: ${shown}` : `Status: ${shown}, ${clears.charAt(0).toLowerCase()}${clears.slice(1)}`;
}
