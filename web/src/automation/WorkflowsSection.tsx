import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useActionIgnoringFailure, useClientDeps, useIsSpectator, useSave } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import { automationQueries, WORKFLOW_POLL_MS } from "./automationQueries.ts";
import { FormActions, LabeledField, SecretCopyRow } from "./AutomationShared.tsx";
import { RegistrySection, useAddForm } from "./RegistrySection.tsx";
import { WorkflowCard } from "./WorkflowCard.tsx";
import { issuedEndpointOf, type IssuedEndpoint, type Workflow } from "./workflowRecords.ts";
import { approvalWaitTemplate, decisionBody, parseDefinitionText, runRequestBody, webhookWaitTemplate } from "./workflowRules.ts";
import "./automation.css";

interface WorkflowForm {
  name: string;
  triggerType: Workflow["triggerType"];
  description: string;
  definition: string;
}

const INITIAL_FORM: WorkflowForm = {
  name: "Webhook approval flow",
  triggerType: "webhook",
  description: "Signed event intake with a durable human and timer wait.",
  definition: approvalWaitTemplate,
};

function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The workflows tab: the list, the creation form and the once-only signing secret. */
export function WorkflowsSection({ pollMs = WORKFLOW_POLL_MS }: { pollMs?: number }) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(automationQueries.workflows(api.get, pollMs));
  const adding = useAddForm(INITIAL_FORM);
  const { form, edit } = adding;
  // The signing secret lives only here: never stored, logged or sent anywhere.
  const [issued, setIssued] = useState<IssuedEndpoint | null>(null);
  // A refused run, endpoint or decision changes nothing, and the poll keeps the list current.
  const { pending, run: track } = useActionIgnoringFailure();

  const refetch = () => client.invalidateQueries({ queryKey: automationQueries.workflows().queryKey });

  const creation = useSave({
    mutationFn: async (created: WorkflowForm) => {
      const definition = parseDefinitionText(created.definition);
      // Refused before it is sent; the reason stands as the failure's message.
      if (!definition.ok) throw new Error(definition.error);
      await api.post("/workflows", {
        name: created.name,
        description: created.description,
        triggerType: created.triggerType,
        definition: definition.value,
      });
    },
    onSuccess: async () => {
      adding.setOpen(false);
      await refetch();
    },
  });
  const message = creation.error === null ? "" : errorMessage(creation.error);
  const create = () => creation.run(form);

  const quietly = (work: () => Promise<unknown>) => async () => {
    await work();
    await refetch();
  };

  const run = (workflow: Workflow) =>
    void track(
      `run:${workflow.id}`,
      quietly(() => api.post(apiPath`/workflows/${workflow.id}/runs`, runRequestBody())),
    );

  const newEndpoint = (workflow: Workflow) =>
    void track(
      `hook:${workflow.id}`,
      quietly(async () => {
        const reply = await api.post(apiPath`/workflows/${workflow.id}/webhooks`, {
          name: `${workflow.name} inbound`,
        });
        setIssued(issuedEndpointOf(reply));
      }),
    );

  const decide = (runId: string, approved: boolean) =>
    void track(
      `run-decision:${runId}`,
      quietly(() => api.post(apiPath`/workflow-runs/${runId}/resume`, decisionBody(approved))),
    );

  const workflows = query.data ?? [];
  return (
    <RegistrySection
      label="Durable workflows"
      head={
        <div className="auto-section-head">
          <div>
            <h2>Durable workflows</h2>
            <p className="muted">
              Persisted state machines for agent, connector, approval, timer, poll, and terminal steps. Every wake is replayable and every
              attempt is recorded.
            </p>
          </div>
          {!spectator && (
            <Button variant="primary" onClick={adding.toggle}>
              New workflow
            </Button>
          )}
        </div>
      }
      loading={query.isPending}
      loadingText="Loading workflows…"
      emptyText="No workflows yet. Start with the signed webhook template."
      items={workflows}
      renderItem={(workflow) => (
        <WorkflowCard
          key={workflow.id}
          workflow={workflow}
          spectator={spectator}
          running={pending.has(`run:${workflow.id}`)}
          issuing={pending.has(`hook:${workflow.id}`)}
          onRun={() => run(workflow)}
          onNewEndpoint={() => newEndpoint(workflow)}
          onDecide={decide}
        />
      )}
    >
      {issued !== null && (
        <div className="secret-banner" role="status">
          <strong>Copy this signing secret now</strong>
          <p>It is encrypted at rest and will not be shown again.</p>
          {issued.url !== null && <SecretCopyRow label="Endpoint" value={issued.url} />}
          <SecretCopyRow label="Secret" value={issued.signingSecret} />
          <Button onClick={() => setIssued(null)}>I saved it</Button>
        </div>
      )}

      {adding.open && (
        <form
          className="auto-card auto-form"
          onSubmit={(event) => {
            event.preventDefault();
            void create();
          }}
        >
          <div className="auto-form-row">
            <LabeledField label="Name">
              <input className="input" value={form.name} onChange={(event) => edit({ name: event.target.value })} />
            </LabeledField>
            <LabeledField label="Trigger">
              <select
                className="input"
                value={form.triggerType}
                onChange={(event) => edit({ triggerType: event.target.value as Workflow["triggerType"] })}
              >
                <option value="manual">Manual / API</option>
                <option value="webhook">Signed webhook</option>
              </select>
            </LabeledField>
          </div>
          <LabeledField label="Description">
            <input className="input" value={form.description} onChange={(event) => edit({ description: event.target.value })} />
          </LabeledField>
          <div className="auto-form-templates">
            <Button onClick={() => edit({ definition: approvalWaitTemplate })}>Approval + wait</Button>
            <Button onClick={() => edit({ definition: webhookWaitTemplate })}>Webhook + wait</Button>
          </div>
          <LabeledField label="Workflow definition (advanced)">
            <textarea
              className="input wf-editor"
              spellCheck={false}
              value={form.definition}
              onChange={(event) => edit({ definition: event.target.value })}
            />
          </LabeledField>
          <FormActions message={message} submitLabel="Create workflow" busy={creation.busy} onCancel={() => adding.setOpen(false)} />
        </form>
      )}
    </RegistrySection>
  );
}
