import { RULE_KEYS, ruleOn, withRule, type RuleKey, type StageRules } from "./stageRules.ts";
import "./platform.css";

const RULE_LABELS: Record<RuleKey, string> = {
  requireAssignee: "Assignee",
  requireArtifact: "Artifact",
  requireVerification: "Passed verification",
};

/** The three evidence rules of a stage's entry or exit as check boxes. */
export function StageRulesFieldset({
  legend,
  rules,
  onChange,
}: {
  legend: string;
  rules: StageRules;
  onChange: (rules: StageRules) => void;
}) {
  return (
    <fieldset className="stage-rules">
      <legend>{legend}</legend>
      {RULE_KEYS.map((key) => (
        <label key={key} className="stage-rule">
          <input type="checkbox" checked={ruleOn(rules, key)} onChange={(event) => onChange(withRule(rules, key, event.target.checked))} />
          Require {RULE_LABELS[key]}
        </label>
      ))}
    </fieldset>
  );
}
