// Two unsigned 64-bit decimals without leading zeros, joined by "-".
const CURSOR_SYNTAX = /^(?:0|[1-9][0-9]{0,19})-(?:0|[1-9][0-9]{0,19})$/;
const UINT64_MAX = "18446744073709551615";

/** Whether `value` is a resume cursor: syntax and both parts within 2^64 − 1. */
export function isCursor(value: unknown): value is string {
  if (typeof value !== "string" || !CURSOR_SYNTAX.test(value)) return false;
  const dash = value.indexOf("-");
  return fitsUint64(value.slice(0, dash)) && fitsUint64(value.slice(dash + 1));
}

/** Orders two cursors by their first number, then their second: −1, 0 or 1. */
export function compareCursors(a: string, b: string): -1 | 0 | 1 {
  const dashA = a.indexOf("-");
  const dashB = b.indexOf("-");
  return compareDecimals(a.slice(0, dashA), b.slice(0, dashB)) || compareDecimals(a.slice(dashA + 1), b.slice(dashB + 1));
}

function fitsUint64(digits: string): boolean {
  return digits.length < UINT64_MAX.length || digits <= UINT64_MAX;
}

// Decimals without leading zeros: the longer is larger, equal lengths compare as text.
function compareDecimals(a: string, b: string): -1 | 0 | 1 {
  if (a.length !== b.length) return a.length < b.length ? -1 : 1;
  if (a === b) return 0;
  return a < b ? -1 : 1;
}
