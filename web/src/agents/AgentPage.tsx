import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { useParams } from "react-router";
import { agentQueries, useAgent, useIsSpectator } from "../state/index.ts";
import { AgentDetailView } from "./AgentDetailView.tsx";
import { agentDetailOf } from "./agentPolicyRecords.ts";
import "./agentPage.css";

/** The route "/agents/:id": one agent of the workspace, steered by members and read by spectators. */
export function AgentPage() {
  const { id } = useParams();
  const client = useQueryClient();
  const query = useAgent(id);
  const spectator = useIsSpectator();
  const refresh = useCallback(() => {
    void client.invalidateQueries({ queryKey: agentQueries.detail(id).queryKey });
    void client.invalidateQueries({ queryKey: agentQueries.list().queryKey });
  }, [client, id]);

  if (query.isLoading) return <div className="page-centre muted">loading…</div>;
  const detail = agentDetailOf(query.data);
  return (
    <div className="workspace agent-page">
      {detail !== null && <AgentDetailView detail={detail} readOnly={spectator} refresh={refresh} />}
    </div>
  );
}
