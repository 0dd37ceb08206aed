import { Button, Field } from "../ui/index.ts";
import { agentHandle } from "./agentHandle.ts";

/** The agent's name and its handle, the handle kept to the characters a handle may hold. */
export function NameAndHandle(props: { name: string; handle: string; onName: (name: string) => void; onHandle: (handle: string) => void }) {
  return (
    <div className="agent-row">
      <Field label="Name">
        <input value={props.name} onChange={(e) => props.onName(e.target.value)} />
      </Field>
      <Field label="Handle">
        <span className="agent-prefixed">
          <span aria-hidden="true">@</span>
          <input aria-label="Handle" value={props.handle} onChange={(e) => props.onHandle(agentHandle(e.target.value))} />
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
        <Button onClick={props.onBack}>{props.backLabel}</Button>
        <Button onClick={props.onClose}>Cancel</Button>
        <Button type="submit" tone="primary" disabled={props.disabled}>
          {props.submitLabel}
        </Button>
      </div>
    </>
  );
}
