import { describe, expect, it } from "vitest";
import { formatSpend, relativeAge, statusToneClass } from "./automationFormat.ts";

const NOW = Date.parse("2026-05-01T12:00:00Z");
const ago = (seconds: number) => new Date(NOW - seconds * 1000).toISOString();

describe("relativeAge", () => {
  it.each([
    [undefined, "never"],
    ["", "never"],
    [ago(-30), "0s ago"],
    [ago(0), "0s ago"],
    [ago(59), "59s ago"],
    [ago(60), "1m ago"],
    [ago(3599), "59m ago"],
    [ago(3600), "1h ago"],
    [ago(86_400 * 2), "48h ago"],
  ])("%s gives %s", (iso, text) => expect(relativeAge(iso, NOW)).toBe(text));
});

describe("formatSpend", () => {
  it.each([
    [undefined, "$0"],
    [0, "$0"],
    [0.004, "<$0.01"],
    [0.01, "$0.01"],
    [12.5, "$12.50"],
    [1234.567, "$1234.57"],
  ])("%s gives %s", (usd, text) => expect(formatSpend(usd)).toBe(text));
});

describe("statusToneClass", () => {
  it.each([
    ["healthy", "tone-ok"],
    ["completed", "tone-ok"],
    ["active", "tone-ok"],
    ["error", "tone-err"],
    ["failed", "tone-err"],
    ["disabled", "tone-err"],
    ["waiting", "tone-warn"],
    ["unchecked", "tone-warn"],
    ["queued", "tone-warn"],
    ["running", "tone-muted"],
    ["toString", "tone-muted"],
    [undefined, "tone-muted"],
  ])("%s is %s", (status, tone) => expect(statusToneClass(status)).toBe(tone));
});
