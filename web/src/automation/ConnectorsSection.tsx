import { useQuery, useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { goToOutsideAddress } from "../shell/index.ts";
import { useActionIgnoringFailure, useAgents, useClientDeps, useIsSpectator, useSave } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import { automationQueries } from "./automationQueries.ts";
import { FormActions, LabeledField } from "./AutomationShared.tsx";
import { ConnectorCard } from "./ConnectorCard.tsx";
import type { AgentChoice, ConnectorAuth, ConnectorKind } from "./connectorRecords.ts";
import { connectorBody, INITIAL_CONNECTOR_FORM, safeProviderUrl, secretLabel, type ConnectorForm } from "./connectorRules.ts";
import { RegistrySection, useAddForm } from "./RegistrySection.tsx";
import "./automation.css";

function agentChoices(reply: unknown): AgentChoice[] {
  const agents = (reply as { agents?: { id?: unknown; handle?: unknown }[] } | undefined)?.agents ?? [];
  return agents.flatMap((agent) =>
    typeof agent.id === "string" && typeof agent.handle === "string" ? [{ id: agent.id, handle: agent.handle }] : [],
  );
}

export interface ConnectorsSectionProps {
  /** Where "Connect OAuth" sends the user; by default the provider's page, outside the window in the shell. */
  navigate?: (address: string) => void;
}

/** The connectors tab: the registry of outside services, their checks, OAuth and grants. */
export function ConnectorsSection({ navigate = goToOutsideAddress }: ConnectorsSectionProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(automationQueries.connectors(api.get));
  const agents = agentChoices(useAgents().data);
  const adding = useAddForm<ConnectorForm>(INITIAL_CONNECTOR_FORM);
  const { form, edit } = adding;
  // A refused check, grant or OAuth start changes nothing, so the card as it stands is still right.
  const { pending, run } = useActionIgnoringFailure();

  const refetch = () => client.invalidateQueries({ queryKey: automationQueries.connectors().queryKey });
  // The secret goes from the form straight into the request, never into the save's record.
  const connectorSave = useSave({
    mutationFn: () => api.post("/connectors", connectorBody(form)),
    onSuccess: async () => {
      adding.setOpen(false);
      edit({ secret: "" });
      await refetch();
    },
  });
  const failure = connectorSave.error;
  const message = failure === null ? "" : failure instanceof Error ? failure.message : String(failure);
  const save = () => connectorSave.run();

  const connect = (connectorId: string) =>
    void run(`oauth:${connectorId}`, async () => {
      const reply = await api.post<{ authorizationUrl?: string } | undefined>(apiPath`/connectors/${connectorId}/oauth/start`);
      const address = safeProviderUrl(reply?.authorizationUrl);
      if (address !== null) navigate(address);
    });

  const label = secretLabel(form.authType);
  const connectors = query.data ?? [];
  return (
    <RegistrySection
      label="Connectors"
      head={
        <div className="auto-section-head">
          <div>
            <h2>Connector &amp; MCP registry</h2>
            <p className="muted">
              Workspace-scoped integrations with encrypted credentials, OAuth, health checks, and explicit per-agent grants.
            </p>
          </div>
          {!spectator && (
            <Button variant="primary" onClick={adding.toggle}>
              Add connector
            </Button>
          )}
        </div>
      }
      loading={query.isPending}
      loadingText="Loading connectors…"
      emptyText="No connectors installed."
      items={connectors}
      listClassName="auto-grid"
      renderItem={(connector) => (
        <ConnectorCard
          key={connector.id}
          connector={connector}
          agents={agents}
          spectator={spectator}
          checking={pending.has(`check:${connector.id}`)}
          granting={pending.has(`grant:${connector.id}`)}
          onCheck={() =>
            void run(`check:${connector.id}`, async () => {
              await api.post(apiPath`/connectors/${connector.id}/check`);
              await refetch();
            })
          }
          onConnect={() => connect(connector.id)}
          onGrant={(agentId) =>
            void run(`grant:${connector.id}`, async () => {
              await api.put(apiPath`/connectors/${connector.id}/grants/${agentId}`, { scopes: ["tools.call"] });
              await refetch();
            })
          }
        />
      )}
    >
      {adding.open && (
        <form
          className="auto-card auto-form"
          onSubmit={(event) => {
            event.preventDefault();
            void save();
          }}
        >
          <div className="auto-form-row">
            <LabeledField label="Name">
              <input className="input" value={form.name} onChange={(event) => edit({ name: event.target.value })} />
            </LabeledField>
            <LabeledField label="Kind">
              <select className="input" value={form.kind} onChange={(event) => edit({ kind: event.target.value as ConnectorKind })}>
                <option value="http">HTTP / REST</option>
                <option value="mcp">MCP (HTTP JSON-RPC)</option>
              </select>
            </LabeledField>
          </div>
          <div className="auto-form-row">
            <LabeledField label="Base URL">
              <input className="input" value={form.baseUrl} onChange={(event) => edit({ baseUrl: event.target.value })} />
            </LabeledField>
            <LabeledField label="Authentication">
              <select className="input" value={form.authType} onChange={(event) => edit({ authType: event.target.value as ConnectorAuth })}>
                <option value="none">None</option>
                <option value="bearer">Bearer token</option>
                <option value="header">Custom headers</option>
                <option value="oauth2">OAuth 2</option>
              </select>
            </LabeledField>
            {label !== null && (
              <LabeledField label={label}>
                <input
                  className="input"
                  type="password"
                  autoComplete="off"
                  value={form.secret}
                  onChange={(event) => edit({ secret: event.target.value })}
                />
              </LabeledField>
            )}
          </div>
          <FormActions message={message} submitLabel="Save connector" busy={connectorSave.busy} onCancel={() => adding.setOpen(false)} />
        </form>
      )}
    </RegistrySection>
  );
}
