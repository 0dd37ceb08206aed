const MS_PER_DAY = 86_400_000;
// The first millisecond of year 0 and the last of year 9999, UTC.
const FIRST_MS = -62_167_219_200_000;
const LAST_MS = 253_402_300_799_999;
// Days from 0000-03-01 to 1970-01-01, the base of the civil-date arithmetic below.
const EPOCH_SHIFT_DAYS = 719_468;
const DAYS_PER_ERA = 146_097;
const DIGIT = 0x30;
const DASH = 0x2d;
const COLON = 0x3a;
const DOT = 0x2e;
const LETTER_T = 0x54;
const LETTER_Z = 0x5a;

/** Integer division of non-negative numbers below 2^31. */
const div = (dividend: number, divisor: number): number => (dividend / divisor) | 0;

/**
 * Milliseconds since the Unix epoch as ISO-8601 UTC text with milliseconds
 * ("1970-01-01T00:00:00.000Z" for 0). Null for a non-integer, or for a UTC
 * year outside 0 to 9999 (which also covers every invalid date).
 *
 * Formats with integer arithmetic instead of Date: decoding a frame needs this
 * for every message, and Date#toISOString is several times slower.
 */
export function msToIso(ms: number): string | null {
  if (!Number.isInteger(ms) || ms < FIRST_MS || ms > LAST_MS) return null;
  const days = Math.floor(ms / MS_PER_DAY);
  const msOfDay = ms - days * MS_PER_DAY;

  // Civil date from a day count, with years starting on 1 March so the leap
  // day comes last. The era is -1 for January and February of year 0 only;
  // every other number below is a small non-negative integer.
  const shifted = days + EPOCH_SHIFT_DAYS;
  const era = Math.floor(shifted / DAYS_PER_ERA);
  const dayOfEra = shifted - era * DAYS_PER_ERA;
  const yearOfEra = div(dayOfEra - div(dayOfEra, 1460) + div(dayOfEra, 36524) - div(dayOfEra, 146096), 365);
  const dayOfYear = dayOfEra - (365 * yearOfEra + div(yearOfEra, 4) - div(yearOfEra, 100));
  const monthFromMarch = div(5 * dayOfYear + 2, 153);
  const day = dayOfYear - div(153 * monthFromMarch + 2, 5) + 1;
  const month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  const hours = div(msOfDay, 3_600_000);
  const minutes = div(msOfDay, 60_000) % 60;
  const seconds = div(msOfDay, 1000) % 60;
  const millis = msOfDay % 1000;
  // One call builds the whole text; joining pieces would allocate each one.
  return String.fromCharCode(
    DIGIT + div(year, 1000),
    DIGIT + (div(year, 100) % 10),
    DIGIT + (div(year, 10) % 10),
    DIGIT + (year % 10),
    DASH,
    DIGIT + div(month, 10),
    DIGIT + (month % 10),
    DASH,
    DIGIT + div(day, 10),
    DIGIT + (day % 10),
    LETTER_T,
    DIGIT + div(hours, 10),
    DIGIT + (hours % 10),
    COLON,
    DIGIT + div(minutes, 10),
    DIGIT + (minutes % 10),
    COLON,
    DIGIT + div(seconds, 10),
    DIGIT + (seconds % 10),
    DOT,
    DIGIT + div(millis, 100),
    DIGIT + (div(millis, 10) % 10),
    DIGIT + (millis % 10),
    LETTER_Z,
  );
}
