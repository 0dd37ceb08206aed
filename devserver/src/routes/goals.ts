import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import { planGoal, presentGoal, publishGoal } from "../goalPlanning.ts";
import type { GoalRecord } from "../records.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { pageOf } from "./paging.ts";
import { asObject, isText } from "./validate.ts";

const GOAL_STATES = ["open", "planning", "in_progress", "parked", "done", "archived"];

// The goals list, creating and changing goals, and planning a goal into tasks.
export function addGoalRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/goals",
      viewerRoute(({ url, services: { store } }, viewer) => {
        const goals = [...store.goals.values()].filter((goal) => goal.workspaceId === viewer.workspace.id);
        const page = pageOf(
          goals.map((goal) => presentGoal(store, goal)),
          url.searchParams.get("cursor"),
        );
        if (!page.ok) return failure(400, page.error);
        return jsonReply(200, {
          goals: page.value.items,
          nextCursor: page.value.nextCursor,
          autoPlan: store.planning.autoPlan,
        });
      }),
    )
    .add("POST", "/goals", viewerRoute(createGoal))
    .add(
      "PATCH",
      "/goals/:id",
      withGoal(async (context, _viewer, goal) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const fields = asObject(body.value);
        const status = fields?.["status"];
        const title = fields?.["title"];
        if (!fields || (status !== undefined && !GOAL_STATES.includes(status as string))) return failure(400, "validation");
        if (title !== undefined && (!isText(title, 500) || title.trim() === "")) return failure(400, "validation");
        if (typeof status === "string") goal.status = status;
        if (typeof title === "string") goal.title = title.trim();
        const { store, live } = context.services;
        publishGoal(store, live, goal, "goal.updated");
        return jsonReply(200, { goal: presentGoal(store, goal) });
      }),
    )
    .add(
      "POST",
      "/goals/:id/plan",
      withGoal(({ services: { store, live, clock } }, viewer, goal) => {
        const outcome = planGoal(store, live, goal, viewer.member.memberId, clock());
        return outcome.ok
          ? jsonReply(200, { taskCount: outcome.taskCount, rootCount: outcome.rootCount })
          : failure(outcome.status, outcome.error);
      }),
    );
}

type GoalHandler = (context: RequestContext, viewer: Viewer, goal: GoalRecord) => Reply | Promise<Reply>;

function withGoal(handle: GoalHandler) {
  return viewerRoute((context, viewer) => {
    const goal = context.services.store.goals.get(context.params["id"] ?? "");
    return goal && goal.workspaceId === viewer.workspace.id ? handle(context, viewer, goal) : failure(404, "not_found");
  });
}

async function createGoal(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const title = typeof fields?.["title"] === "string" ? fields["title"].trim() : "";
  const bodyMd = fields?.["bodyMd"] ?? "";
  const kind = fields?.["kind"] ?? "goal";
  const parentGoalId = fields?.["parentGoalId"] ?? null;
  const { store, live, clock } = context.services;
  if (title === "" || title.length > 500 || !isText(bodyMd, 20_000) || (kind !== "goal" && kind !== "project")) {
    return failure(400, "validation");
  }
  if (parentGoalId !== null) {
    const parent = typeof parentGoalId === "string" ? store.goals.get(parentGoalId) : undefined;
    if (kind !== "goal" || !parent || parent.workspaceId !== viewer.workspace.id) return failure(400, "unknown_parent");
  }
  const goal: GoalRecord = {
    id: newId("goal"),
    workspaceId: viewer.workspace.id,
    title,
    bodyMd,
    kind,
    status: "open",
    parentGoalId: parentGoalId as string | null,
    lastPlanError: "",
    taskCounts: { total: 0, done: 0 },
  };
  store.goals.set(goal.id, goal);
  publishGoal(store, live, goal, "goal.new");
  // In "auto" mode a new goal is planned at once; a failure stays on the goal as its last plan error.
  if (store.planning.autoPlan === "auto" && kind === "goal") planGoal(store, live, goal, viewer.member.memberId, clock());
  return jsonReply(201, { goal: presentGoal(store, goal) });
}
