import { describe, expect, it } from "vitest";
import {
  approvalExpiryText,
  asksForCredential,
  credentialNamePattern,
  decisionBody,
  normalizeCredentialName,
  rowsValid,
} from "./approvalRules.ts";

const NOW = Date.parse("2026-03-01T12:00:00Z");
const inMinutes = (minutes: number) => new Date(NOW + minutes * 60_000).toISOString();

describe("approvalExpiryText", () => {
  it.each([
    ["30 minutes ahead", inMinutes(30), "expires in 1h"],
    ["10 minutes ahead rounds up to the least hour", inMinutes(10), "expires in 1h"],
    ["47 hours ahead", inMinutes(47 * 60), "expires in 47h"],
    ["49 hours ahead", inMinutes(49 * 60), "expires in 2d"],
    ["ten days ahead", inMinutes(240 * 60), "expires in 10d"],
    ["exactly now", inMinutes(0), "expired — awaiting sweep"],
    ["an hour ago", inMinutes(-60), "expired — awaiting sweep"],
    ["not a time", "soon", null],
    ["missing", null, null],
  ])("%s", (_case, expiresAt, expected) => {
    expect(approvalExpiryText(expiresAt, NOW)).toBe(expected);
  });
});

describe("credential rules", () => {
  it.each([
    ["secrets", "Read the API key for billing", true],
    ["env", "store api_key in the vault", true],
    ["env", "needs an apikey", true],
    ["github", "Push with a personal access token", true],
    ["deploy", "needs the AWS access-key", true],
    ["db", "Reset the PASSWORD", true],
    ["web", "Browse competitor pricing pages", false],
    ["api", "call the public endpoint", false],
    ["web", "a keyboard api to map keys", false],
  ])("scope %s, action %s asks for a credential: %s", (scope, action, expected) => {
    expect(asksForCredential(scope, action)).toBe(expected);
  });

  it.each([
    ["my-token", "MY_TOKEN", true],
    ["openai api key", "OPENAI_API_KEY", true],
    ["1password", "1PASSWORD", false],
    ["_LEAD", "_LEAD", false],
    ["a".repeat(70), "A".repeat(64), true],
  ])("typed %s is kept as %s (valid: %s)", (typed, kept, valid) => {
    expect(normalizeCredentialName(typed)).toBe(kept);
    expect(credentialNamePattern.test(kept)).toBe(valid);
  });

  it.each([
    ["no rows", [], true],
    ["a blank row", [{ name: "", value: "" }], true],
    ["a complete row", [{ name: "TOKEN", value: "x" }], true],
    ["a valid name without a value", [{ name: "TOKEN", value: "" }], false],
    ["a value without a name", [{ name: "", value: "x" }], false],
    ["a name starting with a digit", [{ name: "9TOKEN", value: "x" }], false],
  ])("rows with %s are valid: %s", (_case, rows, expected) => {
    expect(rowsValid(rows)).toBe(expected);
  });
});

describe("decisionBody", () => {
  const rows = [
    { name: "A_TOKEN", value: "one" },
    { name: "", value: "" },
    { name: "B_KEY", value: "two" },
  ];

  it("approving sends every complete row and the note", () => {
    expect(decisionBody("approve", " go ahead ", rows)).toEqual({
      decision: "approve",
      note: " go ahead ",
      secrets: { A_TOKEN: "one", B_KEY: "two" },
    });
  });

  it("denying never sends secrets, and a blank note is left out", () => {
    expect(decisionBody("deny", "   ", rows)).toEqual({ decision: "deny" });
  });

  it("approving without complete rows sends no secrets", () => {
    expect(decisionBody("approve", "", [{ name: "", value: "" }])).toEqual({ decision: "approve" });
  });
});
