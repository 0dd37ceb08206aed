import { useQueryClient } from "@tanstack/react-query";
import { ShieldCheck } from "lucide-react";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { inboxQueries, useAgents, useApprovals, useClientDeps, useIsSpectator, useNow, useSave } from "../state/index.ts";
import { errorText, failureMessage, LoadState } from "../ui/index.ts";
import { decisionBody, type Decision } from "./approvalRules.ts";
import { ApprovalCard, type ApprovalDraft } from "./ApprovalCard.tsx";
import { agentsById, approvalsOf } from "./oversightRecords.ts";
import "./oversight.css";

const EMPTY_DRAFT: ApprovalDraft = { note: "", rows: [] };
// Expiries are shown in whole hours: a minute's step keeps them right.
const EXPIRY_STEP_MS = 60_000;

export interface ApprovalsPageProps {
  /** The browser confirmation; injectable for tests. */
  confirm?: (text: string) => boolean;
}

/** The route "/approvals": what agents ask to do above their scope, decided with a note and credentials. */
export function ApprovalsPage({ confirm }: ApprovalsPageProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const list = useApprovals();
  const approvals = approvalsOf(list.data);
  const agents = agentsById(useAgents().data);
  const spectator = useIsSpectator();
  const [drafts, setDrafts] = useState<Record<string, ApprovalDraft>>({});
  // One decision per request at a time. The note and the secret rows go from the draft straight
  // into the request, never into the save's record; a decided request's draft is forgotten.
  const decision = useSave({
    mutationFn: ({ id, choice }: { id: string; choice: Decision }) => {
      const draft = drafts[id] ?? EMPTY_DRAFT;
      return api.post(apiPath`/approvals/${id}`, decisionBody(choice, draft.note, draft.rows));
    },
    itemOf: ({ id }) => id,
    onSuccess: async (_reply, { id }) => {
      setDrafts(({ [id]: _decided, ...rest }) => rest);
      await client.invalidateQueries({ queryKey: inboxQueries.approvals().queryKey });
    },
  });
  const now = useNow(EXPIRY_STEP_MS);

  const setDraft = (id: string, draft: ApprovalDraft) => setDrafts((all) => ({ ...all, [id]: draft }));

  const decide = (id: string, choice: Decision) => decision.run({ id, choice });

  return (
    <div className="workspace screen-page oversight-page approvals-page">
      <header className="chan-head">
        <div className="ch-title">
          <ShieldCheck size={18} aria-hidden="true" />
          <h1>Approvals</h1>
        </div>
        <div className="ch-meta" data-testid="approvals-meta">
          {approvals.length} pending
        </div>
      </header>
      <div className="oversight-body">
        {decision.error !== null && (
          <p className="oversight-error" role="alert">
            {failureMessage(decision.error)}
          </p>
        )}
        <LoadState query={list} describe={errorText} className="oversight-empty">
          {approvals.length === 0 ? (
            <p className="oversight-empty" data-testid="approvals-empty">
              Nothing to review. Agents will request approval here when they need to do something above their current scope.
            </p>
          ) : (
            <ul className="appr-list">
              {approvals.map((approval) => (
                <ApprovalCard
                  key={approval.id}
                  approval={approval}
                  agent={agents.get(approval.agentId)}
                  spectator={spectator}
                  deciding={decision.busyWith(approval.id)}
                  draft={drafts[approval.id] ?? EMPTY_DRAFT}
                  now={now}
                  onDraft={(draft) => setDraft(approval.id, draft)}
                  onDecide={(decision) => void decide(approval.id, decision)}
                  {...(confirm ? { confirm } : {})}
                />
              ))}
            </ul>
          )}
        </LoadState>
      </div>
    </div>
  );
}
