import { failure, jsonReply, type Reply } from "../http/reply.ts";
import type { RunControlRecord } from "../platformAdmin.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import type { WorkflowRunRecord } from "../workflowEngine.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { audit } from "./platformEnterprise.ts";
import { asObject } from "./validate.ts";

const ACTIONS = ["claim", "steer", "follow_up", "extend", "cancel"];
const ACTIVE_WORKFLOW = ["running", "waiting"];
const FINISHED_AGENT = ["cancelled", "completed", "failed"];
const MAX_TEXT = 4000;
const MAX_EXTEND_SECONDS = 86_400;

interface ActiveRun {
  type: "agent" | "workflow";
  id: string;
  name: string;
  status: string;
  waitKind?: string | undefined;
  currentStateId?: string | undefined;
  // Settles the run for good.
  cancel: () => void;
}

function workflowRun(workflowName: string, run: WorkflowRunRecord): ActiveRun {
  return {
    type: "workflow",
    id: run.id,
    name: workflowName,
    status: run.status,
    waitKind: run.waitKind,
    currentStateId: run.currentStateId,
    cancel: () => {
      run.status = "cancelled";
      delete run.waitKind;
      delete run.wakeAt;
    },
  };
}

function activeRuns(store: Store, workspaceId: string): ActiveRun[] {
  const agentRuns = [...store.platformAdmin.agentRuns.values()]
    .filter((run) => run.workspaceId === workspaceId && !FINISHED_AGENT.includes(run.status))
    .map((run): ActiveRun => ({
      type: "agent",
      id: run.id,
      name: run.name,
      status: run.status,
      waitKind: run.waitKind,
      currentStateId: run.currentStateId,
      cancel: () => {
        run.status = "cancelled";
        delete run.waitKind;
      },
    }));
  const workflowRuns = [...store.workflows.values()]
    .filter((workflow) => workflow.workspaceId === workspaceId)
    .flatMap((workflow) =>
      workflow.runs.filter((run) => ACTIVE_WORKFLOW.includes(run.status)).map((run) => workflowRun(workflow.name, run)),
    );
  return [...agentRuns, ...workflowRuns];
}

function knownRun(store: Store, workspaceId: string, type: ActiveRun["type"], id: string): boolean {
  if (type === "agent") return store.platformAdmin.agentRuns.get(id)?.workspaceId === workspaceId;
  return [...store.workflows.values()].some(
    (workflow) => workflow.workspaceId === workspaceId && workflow.runs.some((run) => run.id === id),
  );
}

function present({ cancel: _cancel, ...run }: ActiveRun, control: RunControlRecord | undefined) {
  return { ...run, claimedBy: control?.claimedBy ?? null, queuedFollowUps: control?.followUps.length ?? 0 };
}

// One control on an active run; a run that has ended (cancelled included) takes none.
function controlRun(type: ActiveRun["type"]) {
  return viewerRoute(async (context: RequestContext, viewer: Viewer): Promise<Reply> => {
    const body = await context.json();
    if (!body.ok) return body.error;
    const fields = asObject(body.value);
    const action = fields?.["action"];
    const text = typeof fields?.["text"] === "string" ? fields["text"].trim() : "";
    const seconds = fields?.["seconds"];
    if (!ACTIONS.includes(action as string)) return failure(400, "validation");
    if ((action === "steer" || action === "follow_up") && (text === "" || text.length > MAX_TEXT)) return failure(400, "validation");
    if (action === "extend" && !(Number.isInteger(seconds) && (seconds as number) > 0 && (seconds as number) <= MAX_EXTEND_SECONDS)) {
      return failure(400, "validation");
    }
    const { store } = context.services;
    const id = context.params["id"] ?? "";
    const run = activeRuns(store, viewer.workspace.id).find((entry) => entry.type === type && entry.id === id);
    if (!run) {
      return knownRun(store, viewer.workspace.id, type, id) ? failure(409, "run_not_active") : failure(404, "not_found");
    }
    const controls = store.platformAdmin.runControls;
    const control = controls.get(id) ?? { steers: [], followUps: [], extendedSeconds: 0 };
    controls.set(id, control);
    if (action === "claim") control.claimedBy = `@${viewer.user.handle}`;
    if (action === "steer") control.steers.push(text);
    if (action === "follow_up") control.followUps.push(text);
    if (action === "extend") control.extendedSeconds += seconds as number;
    if (action === "cancel") run.cancel();
    audit(context, viewer, `run.${action as string}`, `${type}:${id}`, text);
    return jsonReply(200, { run: present(action === "cancel" ? { ...run, status: "cancelled" } : run, control) });
  });
}

// The workspace's active agent and workflow runs and their controls.
export function addPlatformRunRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/active-runs",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, {
          runs: activeRuns(store, viewer.workspace.id).map((run) => present(run, store.platformAdmin.runControls.get(run.id))),
        }),
      ),
    )
    .add("POST", "/agent-runs/:id/control", controlRun("agent"))
    .add("POST", "/workflow-runs/:id/control", controlRun("workflow"));
}
