import type { Verification } from "./task.ts";

/** What the verification badge says: label, tooltip and whether it passed. */
export interface VerificationTexts {
  passed: boolean;
  label: string;
  tooltip: string;
}

export function verificationTexts(verification: Verification, spectator: boolean): VerificationTexts {
  const passed = verification.verdict === "pass";
  const score = typeof verification.score === "number" ? verification.score.toFixed(2) : null;
  const label = passed ? (score === null ? "Verified" : `Verified · ${score}`) : "Verification failed";
  const rationale = verification.rationale;
  const tooltip =
    rationale !== "" && !spectator
      ? `${label} — ${rationale}`
      : passed
        ? "Passed the verification gate"
        : "Blocked by the verification gate";
  return { passed, label, tooltip };
}
