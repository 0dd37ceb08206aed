import { Check, Webhook, Workflow as WorkflowGlyph } from "lucide-react";
import { useNow } from "../state/index.ts";
import { Button, CopyButton } from "../ui/index.ts";
import { AGE_STEP_MS, relativeAge, statusToneClass } from "./automationFormat.ts";
import type { Workflow, WorkflowEndpoint } from "./workflowRecords.ts";
import { canDecide, shortRunId, visibleRuns } from "./workflowRules.ts";
import "./automation.css";

export interface WorkflowCardProps {
  workflow: Workflow;
  spectator: boolean;
  running: boolean;
  issuing: boolean;
  onRun: () => void;
  onNewEndpoint: () => void;
  onDecide: (runId: string, approved: boolean) => void;
}

function EndpointLine({ endpoint }: { endpoint: WorkflowEndpoint }) {
  return (
    <li className="wf-endpoint">
      <Check size={14} className="tone-ok" aria-hidden="true" />
      <span className="wf-endpoint-name">{endpoint.name}</span>
      <code className="wf-endpoint-url">{endpoint.url}</code>
      <CopyButton text={endpoint.url} title="Copy endpoint" aria-label="Copy endpoint" />
    </li>
  );
}

/** One durable workflow: its head, actions, issued endpoints and newest runs. */
export function WorkflowCard({ workflow, spectator, running, issuing, onRun, onNewEndpoint, onDecide }: WorkflowCardProps) {
  const webhook = workflow.triggerType === "webhook";
  const runs = visibleRuns(workflow.latestRuns);
  const now = useNow(AGE_STEP_MS);
  return (
    <article className="auto-card wf-card" data-testid="workflow-card">
      <header className="wf-head">
        {webhook ? <Webhook size={18} aria-hidden="true" /> : <WorkflowGlyph size={18} aria-hidden="true" />}
        <div className="wf-title">
          <div className="wf-title-line">
            <h3>{workflow.name}</h3>
            <span className={`status-word ${statusToneClass(workflow.status)}`}>{workflow.status}</span>
            <span className="muted">v{workflow.version}</span>
          </div>
          <p className="muted">{workflow.description || "No description"}</p>
        </div>
        {!spectator && (
          <div className="wf-actions">
            <Button variant="primary" disabled={running} onClick={onRun}>
              Run
            </Button>
            {webhook && (
              <Button disabled={issuing} onClick={onNewEndpoint}>
                New endpoint
              </Button>
            )}
          </div>
        )}
      </header>
      {workflow.endpoints.length > 0 && (
        <ul className="wf-endpoints">
          {workflow.endpoints.map((endpoint) => (
            <EndpointLine key={endpoint.id} endpoint={endpoint} />
          ))}
        </ul>
      )}
      <div className="table-scroll">
        <table className="auto-table">
          <thead>
            <tr>
              <th>Run</th>
              <th>Status</th>
              <th>State</th>
              <th>Wait</th>
              <th>Started</th>
              <th aria-label="Decision" />
            </tr>
          </thead>
          <tbody>
            {runs.length === 0 ? (
              <tr>
                <td colSpan={6} className="muted">
                  No runs yet.
                </td>
              </tr>
            ) : (
              runs.map((run) => (
                <tr key={run.id} data-testid="workflow-run">
                  <td className="mono">{shortRunId(run.id)}</td>
                  <td className={`mono ${statusToneClass(run.status)}`}>{run.status}</td>
                  <td className="mono">{run.currentStateId ?? "—"}</td>
                  <td>{run.waitKind ?? "—"}</td>
                  <td className="muted">{relativeAge(run.startedAt, now)}</td>
                  <td className="wf-decide">
                    {canDecide(run, spectator) && (
                      <>
                        <Button variant="primary" onClick={() => onDecide(run.id, true)}>
                          Approve
                        </Button>
                        <Button onClick={() => onDecide(run.id, false)}>Deny</Button>
                      </>
                    )}
                  </td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
    </article>
  );
}
