import { Cable, Webhook } from "lucide-react";
import { useState } from "react";
import { useNow } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import { AGE_STEP_MS, relativeAge, statusToneClass } from "./automationFormat.ts";
import type { AgentChoice, Connector } from "./connectorRecords.ts";
import { grantedTo } from "./connectorRules.ts";
import "./automation.css";

export interface ConnectorCardProps {
  connector: Connector;
  agents: readonly AgentChoice[];
  spectator: boolean;
  checking: boolean;
  granting: boolean;
  onCheck: () => void;
  onConnect: () => void;
  onGrant: (agentId: string) => void;
}

/** One connector: its address, credential, health, grants and actions. */
export function ConnectorCard({ connector, agents, spectator, checking, granting, onCheck, onConnect, onGrant }: ConnectorCardProps) {
  const [choice, setChoice] = useState("");
  const now = useNow(AGE_STEP_MS);
  // The choice falls back to the first agent whenever it is empty.
  const agentId = choice !== "" && agents.some((agent) => agent.id === choice) ? choice : (agents[0]?.id ?? "");
  return (
    <article className="auto-card conn-card" data-testid="connector-card">
      <header className="conn-head">
        {connector.kind === "mcp" ? <Cable size={18} aria-hidden="true" /> : <Webhook size={18} aria-hidden="true" />}
        <div className="conn-title">
          <h3>{connector.name}</h3>
          <code className="conn-url">{connector.baseUrl}</code>
        </div>
        <span className={`status-word ${statusToneClass(connector.status)}`}>{connector.status}</span>
      </header>
      <p className="conn-meta muted">
        {[
          connector.kind.toUpperCase(),
          connector.authType,
          connector.hasSecret ? "credential stored" : "no credential",
          `checked ${relativeAge(connector.lastCheckedAt, now)}`,
        ]
          .filter((part) => part !== "")
          .join(" · ")}
      </p>
      {connector.lastError !== undefined && connector.lastError !== "" && (
        <p className="conn-error tone-err" title={connector.lastError}>
          {connector.lastError}
        </p>
      )}
      <p className="conn-grants">Granted to: {grantedTo(connector.grants, agents)}</p>
      {!spectator && (
        <div className="conn-actions">
          <Button disabled={checking} onClick={onCheck}>
            Check
          </Button>
          {connector.authType === "oauth2" && <Button onClick={onConnect}>Connect OAuth</Button>}
          {agents.length > 0 && (
            <>
              <select
                className="input conn-agent"
                aria-label={`Agent to grant ${connector.name}`}
                value={agentId}
                onChange={(event) => setChoice(event.target.value)}
              >
                {agents.map((agent) => (
                  <option key={agent.id} value={agent.id}>
                    @{agent.handle}
                  </option>
                ))}
              </select>
              <Button disabled={agentId === "" || granting} onClick={() => onGrant(agentId)}>
                Grant
              </Button>
            </>
          )}
        </div>
      )}
    </article>
  );
}
