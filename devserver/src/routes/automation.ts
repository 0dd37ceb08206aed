import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { digestSecret, newId, newSecret } from "../ids.ts";
import { isoAt } from "../clock.ts";
import { advanceRun, parseDefinition, resumeRun, type WorkflowRecord, type WorkflowRunRecord } from "../workflowEngine.ts";
import type { Viewer } from "../viewer.ts";
import { addConnectorRoutes } from "./connectors.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText } from "./validate.ts";

const TRIGGERS = ["manual", "webhook"];
const RUNS_KEPT = 20;

function endpointUrl(context: RequestContext, endpointId: string): string {
  return new URL(`/api/workflow-hooks/${endpointId}`, context.url).href;
}

function presentRun(run: WorkflowRunRecord) {
  return {
    id: run.id,
    status: run.status,
    currentStateId: run.currentStateId,
    waitKind: run.waitKind,
    startedAt: run.startedAt,
  };
}

function presentWorkflow(context: RequestContext, workflow: WorkflowRecord) {
  return {
    id: workflow.id,
    name: workflow.name,
    description: workflow.description,
    status: workflow.status,
    version: workflow.version,
    triggerType: workflow.triggerType,
    endpoints: workflow.endpoints.map((endpoint) => ({
      id: endpoint.id,
      name: endpoint.name,
      url: endpointUrl(context, endpoint.id),
    })),
    latestRuns: workflow.runs.map(presentRun),
  };
}

// Durable workflows: creating them, starting runs, issuing inbound endpoints and deciding waiting runs.
export function addAutomationRoutes(router: ApiRouter): void {
  addConnectorRoutes(router);
  router
    .add(
      "GET",
      "/workflows",
      viewerRoute((context, viewer) => {
        const now = context.services.clock();
        const workflows = workflowsOf(context, viewer);
        // Timer waits end by the clock; every read moves the runs whose wait is over.
        for (const workflow of workflows) {
          for (const run of workflow.runs) if (run.waitKind === "timer") advanceRun(workflow.definition, run, now);
        }
        return jsonReply(200, { workflows: workflows.map((workflow) => presentWorkflow(context, workflow)) });
      }),
    )
    .add("POST", "/workflows", viewerRoute(createWorkflow))
    .add(
      "POST",
      "/workflows/:id/runs",
      withWorkflow((context, _viewer, workflow) => {
        const now = context.services.clock();
        const run: WorkflowRunRecord = {
          id: newId("wfrun"),
          status: "running",
          currentStateId: workflow.definition.start,
          startedAt: isoAt(now),
        };
        advanceRun(workflow.definition, run, now);
        workflow.runs.unshift(run);
        workflow.runs.length = Math.min(workflow.runs.length, RUNS_KEPT);
        return jsonReply(201, { run: presentRun(run) });
      }),
    )
    .add(
      "POST",
      "/workflows/:id/webhooks",
      withWorkflow(async (context, _viewer, workflow) => {
        if (workflow.triggerType !== "webhook") return failure(409, "not_webhook");
        const body = await context.json();
        if (!body.ok) return body.error;
        const name = asObject(body.value)?.["name"];
        if (!isText(name, 200) || name.trim() === "") return failure(400, "validation");
        const signingSecret = newSecret();
        const endpoint = { id: newId("wfhook"), name: name.trim(), secretDigest: digestSecret(signingSecret) };
        workflow.endpoints.push(endpoint);
        return jsonReply(201, {
          endpoint: { id: endpoint.id, name: endpoint.name, url: endpointUrl(context, endpoint.id) },
          signingSecret,
        });
      }),
    )
    .add(
      "POST",
      "/workflow-runs/:id/resume",
      viewerRoute(async (context, viewer) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const approved = asObject(body.value)?.["approved"];
        if (typeof approved !== "boolean") return failure(400, "validation");
        for (const workflow of workflowsOf(context, viewer)) {
          const run = workflow.runs.find((entry) => entry.id === context.params["id"]);
          if (!run) continue;
          const resumed = resumeRun(workflow.definition, run, approved, context.services.clock());
          return resumed.ok ? jsonReply(200, { run: presentRun(resumed.value) }) : failure(409, resumed.error);
        }
        return failure(404, "not_found");
      }),
    );
}

function workflowsOf(context: RequestContext, viewer: Viewer): WorkflowRecord[] {
  return [...context.services.store.workflows.values()].filter((workflow) => workflow.workspaceId === viewer.workspace.id);
}

type WorkflowHandler = (context: RequestContext, viewer: Viewer, workflow: WorkflowRecord) => Reply | Promise<Reply>;

function withWorkflow(handle: WorkflowHandler) {
  return viewerRoute((context, viewer) => {
    const workflow = context.services.store.workflows.get(context.params["id"] ?? "");
    return workflow && workflow.workspaceId === viewer.workspace.id ? handle(context, viewer, workflow) : failure(404, "not_found");
  });
}

async function createWorkflow(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const name = typeof fields?.["name"] === "string" ? fields["name"].trim() : "";
  const description = fields?.["description"] ?? "";
  const triggerType = fields?.["triggerType"];
  if (name === "" || name.length > 200 || !isText(description, 2000) || !TRIGGERS.includes(triggerType as string)) {
    return failure(400, "validation");
  }
  const definition = parseDefinition(fields?.["definition"]);
  if (!definition.ok) return failure(400, definition.error);
  const workflow: WorkflowRecord = {
    id: newId("wf"),
    workspaceId: viewer.workspace.id,
    name,
    description: description.trim(),
    status: "active",
    version: 1,
    triggerType: triggerType as WorkflowRecord["triggerType"],
    definition: definition.value,
    endpoints: [],
    runs: [],
  };
  context.services.store.workflows.set(workflow.id, workflow);
  return jsonReply(201, { workflow: presentWorkflow(context, workflow) });
}
