import { describe, expect, it } from "vitest";
import { alternativesOf, correctionForm, decisionBody, INITIAL_DECISION_FORM } from "./decisionRules.ts";

describe("decision records", () => {
  it.each([
    ["a\n\n b ", ["a", "b"]],
    ["", []],
    ["  \n", []],
  ])("alternatives %j are sent as %j", (text, sent) => expect(alternativesOf(text)).toEqual(sent));

  it.each([
    [false, "observer"],
    [true, "human"],
  ])("a save correcting: %s comes from %s", (correcting, source) => {
    const body = decisionBody({ ...INITIAL_DECISION_FORM, title: "t", decision: "d" }, correcting);
    expect(body.ok && body.value["source"]).toBe(source);
  });

  it("refuse provenance that is not JSON", () => {
    expect(decisionBody({ ...INITIAL_DECISION_FORM, provenance: "{" }, false)).toEqual({
      ok: false,
      error: "Provenance must be valid JSON.",
    });
  });

  it("fill the correction form from a record", () => {
    const form = correctionForm({
      id: "d1",
      kind: "policy",
      title: "Deploys",
      decision: "Fridays off",
      rationale: "",
      alternativesJson: ["a", "b"],
      provenanceJson: { from: "chat" },
      source: "observer",
      status: "active",
    });
    expect([form.alternatives, form.provenance]).toEqual(["a\nb", '{\n  "from": "chat"\n}']);
  });
});
