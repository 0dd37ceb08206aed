import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import "./agentPage.css";

interface PendingApproval {
  id: string;
  scope: string;
  action: string;
}

function approvalsFor(reply: unknown, agentId: string): PendingApproval[] {
  const list = (reply as { approvals?: unknown } | null)?.approvals;
  if (!Array.isArray(list)) return [];
  return list
    .filter((item): item is Record<string, unknown> => typeof item === "object" && item !== null)
    .filter((item) => item["agentId"] === agentId && typeof item["id"] === "string")
    .map((item) => ({
      id: String(item["id"]),
      scope: typeof item["scope"] === "string" ? item["scope"] : "",
      action: typeof item["action"] === "string" ? item["action"] : "",
    }));
}

/** This agent's pending approvals, loaded on request; the approvals page has notes and credentials. */
export function AgentApprovals({ agentId, readOnly }: { agentId: string; readOnly: boolean }) {
  const { api } = useClientDeps();
  const [approvals, setApprovals] = useState<PendingApproval[]>([]);

  const load = async () => {
    try {
      setApprovals(approvalsFor(await api.get("/approvals"), agentId));
    } catch {
      // The list stays as it was; pressing refresh tries again.
    }
  };

  // One decision at a time; the list is asked again whatever the outcome, so the rows show what the server holds.
  const decision = useSave({
    mutationFn: ({ id, decision: choice }: { id: string; decision: "approve" | "deny" }) =>
      api.post(apiPath`/approvals/${id}`, { decision: choice }),
    onSettled: load,
  });
  const busy = decision.busy;
  const decide = (id: string, choice: "approve" | "deny") => decision.run({ id, decision: choice });

  return (
    <section className="agent-section agent-approvals">
      <div className="agent-section-head">
        <h2>Approvals</h2>
        <Button onClick={() => void load()}>refresh</Button>
      </div>
      {approvals.length === 0 ? (
        <p className="agent-empty">no pending approvals</p>
      ) : (
        <ul className="agent-approval-list">
          {approvals.map((approval) => (
            <li key={approval.id} className="agent-approval" data-testid="agent-approval">
              <div>
                <code>{approval.scope}</code>
                <p>{approval.action}</p>
              </div>
              {!readOnly && (
                <div className="agent-approval-buttons">
                  <Button disabled={busy} onClick={() => void decide(approval.id, "deny")}>
                    Deny
                  </Button>
                  <Button variant="primary" disabled={busy} onClick={() => void decide(approval.id, "approve")}>
                    Approve
                  </Button>
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
