const MS_PER_DAY = 86_400_000;
// Days from 0000-03-01 to 1970-01-01, the base of the civil-date arithmetic below.
const EPOCH_SHIFT_DAYS = 719_468;
const DAYS_PER_ERA = 146_097;
const DIGIT = 0x30;
const DASH = 0x2d;
const COLON = 0x3a;
const DOT = 0x2e;
const LETTER_T = 0x54;
const LETTER_Z = 0x5a;

/**
 * Milliseconds since the Unix epoch as ISO-8601 UTC text with milliseconds
 * ("1970-01-01T00:00:00.000Z" for 0). Null for a non-integer, or for a UTC
 * year outside 0 to 9999 (which also covers every invalid date).
 *
 * Formats with integer arithmetic instead of Date: decoding a frame needs this
 * for every message, and Date#toISOString is several times slower.
 */
export function msToIso(ms: number): string | null {
  if (!Number.isInteger(ms)) return null;
  const days = Math.floor(ms / MS_PER_DAY);
  const msOfDay = ms - days * MS_PER_DAY;

  // Civil date from a day count, with years starting on 1 March so the leap
  // day comes last.
  const shifted = days + EPOCH_SHIFT_DAYS;
  const era = Math.floor(shifted / DAYS_PER_ERA);
  const dayOfEra = shifted - era * DAYS_PER_ERA;
  const yearOfEra = Math.floor(
    (dayOfEra - Math.floor(dayOfEra / 1460) + Math.floor(dayOfEra / 36524) -
      Math.floor(dayOfEra / 146096)) / 365,
  );
  const dayOfYear =
    dayOfEra - (365 * yearOfEra + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100));
  const monthFromMarch = Math.floor((5 * dayOfYear + 2) / 153);
  const day = dayOfYear - Math.floor((153 * monthFromMarch + 2) / 5) + 1;
  const month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  if (year < 0 || year > 9999) return null;

  const hours = Math.floor(msOfDay / 3_600_000);
  const minutes = Math.floor(msOfDay / 60_000) % 60;
  const seconds = Math.floor(msOfDay / 1000) % 60;
  const millis = msOfDay % 1000;
  // One call builds the whole text; joining pieces would allocate each one.
  return String.fromCharCode(
    DIGIT + Math.floor(year / 1000), DIGIT + (Math.floor(year / 100) % 10),
    DIGIT + (Math.floor(year / 10) % 10), DIGIT + (year % 10), DASH,
    DIGIT + Math.floor(month / 10), DIGIT + (month % 10), DASH,
    DIGIT + Math.floor(day / 10), DIGIT + (day % 10), LETTER_T,
    DIGIT + Math.floor(hours / 10), DIGIT + (hours % 10), COLON,
    DIGIT + Math.floor(minutes / 10), DIGIT + (minutes % 10), COLON,
    DIGIT + Math.floor(seconds / 10), DIGIT + (seconds % 10), DOT,
    DIGIT + Math.floor(millis / 100), DIGIT + (Math.floor(millis / 10) % 10),
    DIGIT + (millis % 10), LETTER_Z,
  );
}
