export const DECISION_KINDS = ["decision", "precedent", "policy", "exception", "steer"] as const;
export type DecisionKind = (typeof DECISION_KINDS)[number];

export interface DecisionRecord {
  id: string;
  kind: DecisionKind;
  title: string;
  decision: string;
  rationale: string;
  alternativesJson: string[];
  provenanceJson: Record<string, unknown>;
  source: string;
  status: string;
}

export interface DecisionForm {
  kind: DecisionKind;
  title: string;
  decision: string;
  rationale: string;
  alternatives: string;
  provenance: string;
}

export const INITIAL_DECISION_FORM: DecisionForm = {
  kind: "decision",
  title: "",
  decision: "",
  rationale: "",
  alternatives: "",
  provenance: "{}",
};

export function canSaveDecision(form: DecisionForm): boolean {
  return form.title.trim() !== "" && form.decision.trim() !== "";
}

/** One alternative per line, trimmed, without empty lines. */
export function alternativesOf(text: string): string[] {
  return text
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

export type DecisionBodyResult = { ok: true; value: Record<string, unknown> } | { ok: false; error: "Provenance must be valid JSON." };

/** The request of "Save memory" (source "observer") or "Save correction" (source "human"). */
export function decisionBody(form: DecisionForm, correcting: boolean): DecisionBodyResult {
  let provenance: unknown;
  try {
    provenance = JSON.parse(form.provenance);
  } catch {
    return { ok: false, error: "Provenance must be valid JSON." };
  }
  return {
    ok: true,
    value: {
      kind: form.kind,
      title: form.title,
      decision: form.decision,
      rationale: form.rationale,
      alternatives: alternativesOf(form.alternatives),
      provenance,
      source: correcting ? "human" : "observer",
    },
  };
}

/** The form filled from a record, to correct it. */
export function correctionForm(record: DecisionRecord): DecisionForm {
  return {
    kind: record.kind,
    title: record.title,
    decision: record.decision,
    rationale: record.rationale,
    alternatives: record.alternativesJson.join("\n"),
    provenance: JSON.stringify(record.provenanceJson, null, 2),
  };
}
