import { Button, Field } from "../ui/index.ts";
import type { AgentSetupChange, AgentSetupFields } from "./agentSetupForm.ts";

/** The agent's name and its handle. */
export function NameAndHandle(props: { fields: AgentSetupFields; onChange: (change: AgentSetupChange) => void }) {
  return (
    <div className="agent-row">
      <Field label="Name">
        <input value={props.fields.name} onChange={(e) => props.onChange({ field: "name", value: e.target.value })} />
      </Field>
      <Field label="Handle">
        <span className="agent-prefixed">
          <span aria-hidden="true">@</span>
          <input
            aria-label="Handle"
            value={props.fields.handle}
            onChange={(e) => props.onChange({ field: "handle", value: e.target.value })}
          />
        </span>
      </Field>
    </div>
  );
}

/** The end of an agent form: its failure, if any, then back, Cancel and the submit button. */
export function AgentFormActions(props: {
  error: string | null;
  backLabel: string;
  submitLabel: string;
  disabled: boolean;
  onBack: () => void;
  onClose: () => void;
}) {
  return (
    <>
      {props.error !== null && (
        <p className="agent-error" role="alert">
          {props.error}
        </p>
      )}
      <div className="agent-actions">
        <Button size="field" onClick={props.onBack}>
          {props.backLabel}
        </Button>
        <Button size="field" onClick={props.onClose}>
          Cancel
        </Button>
        <Button type="submit" variant="primary" size="field" disabled={props.disabled}>
          {props.submitLabel}
        </Button>
      </div>
    </>
  );
}
