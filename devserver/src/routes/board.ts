import { isoAt } from "../clock.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import type { TaskRecord } from "../records.ts";
import {
  BUILT_IN_STATUSES,
  endPosition,
  newTask,
  presentTask,
  publishChanged,
  recordActivity,
  refreshCounters,
  tasksOf,
} from "../taskModel.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText, type Fields } from "./validate.ts";

const MAX_TITLE = 500;
const MAX_BODY = 40_000;
const MAX_LABEL = 60;
const MAX_LABELS = 30;
const MAX_ID = 200;

// Creating, changing, ordering and deleting tasks, their links, labels, assignees and comments.
export function addBoardRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/board-stages",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, {
          stages: store.boardStages
            .filter((stage) => stage.workspaceId === viewer.workspace.id)
            .map(({ workspaceId: _omit, ...stage }) => stage),
        }),
      ),
    )
    .add("POST", "/tasks", viewerRoute(createTask))
    .add("PATCH", "/tasks/:id", withTaskBody(updateTask))
    .add("DELETE", "/tasks/:id", withTask(deleteTask))
    .add("POST", "/tasks/:id/links", withTaskBody(addLink))
    .add(
      "DELETE",
      "/tasks/:id/links/:linkId",
      withTask(({ params, services: { store, live, clock } }, viewer, task) => {
        const index = task.links.findIndex((link) => link.id === params["linkId"]);
        if (index < 0) return failure(404, "not_found");
        const [removed] = task.links.splice(index, 1);
        refreshCounters(store, task);
        recordActivity(task, "link_removed", { linkedTaskId: removed?.linkedTaskId }, viewer.member.memberId, clock());
        publishChanged(live, task, clock());
        return noContent();
      }),
    )
    .add("PUT", "/tasks/:id/labels", withTaskBody(setLabels))
    .add("POST", "/tasks/:id/assignees", withTaskBody(assign))
    .add(
      "DELETE",
      "/tasks/:id/assignees/:memberId",
      withTask(({ params, services: { live, clock } }, viewer, task) => {
        const memberId = params["memberId"] ?? "";
        if (!task.assignees.includes(memberId)) return failure(404, "not_found");
        task.assignees = task.assignees.filter((id) => id !== memberId);
        recordActivity(task, "unassigned", { memberId }, viewer.member.memberId, clock());
        live.publish(task.workspaceId, { type: "task.unassigned", taskId: task.id, memberId }, { kind: "workspace" });
        publishChanged(live, task, clock());
        return noContent();
      }),
    )
    .add("POST", "/tasks/:id/comments", withTaskBody(addComment))
    .add(
      "DELETE",
      "/tasks/:id/comments/:commentId",
      withTask(({ params, services: { store, live, clock } }, viewer, task) => {
        const comment = task.comments.find((entry) => entry.id === params["commentId"]);
        if (!comment) return failure(404, "not_found");
        if (comment.memberId !== viewer.member.memberId) return failure(403, "forbidden");
        task.comments = task.comments.filter((entry) => entry !== comment);
        refreshCounters(store, task);
        live.publish(task.workspaceId, { type: "task.comment.deleted", taskId: task.id, commentId: comment.id }, { kind: "workspace" });
        publishChanged(live, task, clock());
        return noContent();
      }),
    );
}

type TaskHandler = (context: RequestContext, viewer: Viewer, task: TaskRecord) => Reply | Promise<Reply>;
type TaskBodyHandler = (context: RequestContext, viewer: Viewer, task: TaskRecord, body: Fields) => Reply;

export function workspaceTask(context: RequestContext, viewer: Viewer, id: string | undefined) {
  const task = context.services.store.tasks.get(id ?? "");
  return task && task.workspaceId === viewer.workspace.id ? task : undefined;
}

function withTask(handle: TaskHandler) {
  return viewerRoute((context, viewer) => {
    const task = workspaceTask(context, viewer, context.params["id"]);
    return task ? handle(context, viewer, task) : failure(404, "not_found");
  });
}

function withTaskBody(handle: TaskBodyHandler) {
  return withTask(async (context, viewer, task) => {
    const body = await context.json();
    if (!body.ok) return body.error;
    const fields = asObject(body.value);
    return fields ? handle(context, viewer, task, fields) : failure(400, "validation");
  });
}

function isStatus(value: unknown, context: RequestContext, viewer: Viewer): value is string {
  if (typeof value !== "string") return false;
  const stages = context.services.store.boardStages.filter((stage) => stage.workspaceId === viewer.workspace.id);
  return BUILT_IN_STATUSES.includes(value) || stages.some((stage) => stage.stage === value);
}

async function createTask(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const title = typeof fields?.["title"] === "string" ? fields["title"].trim() : "";
  const parentId = fields?.["parentId"] ?? null;
  const status = fields?.["status"] ?? "backlog";
  const assignees = fields?.["assignees"] ?? [];
  const { store, live, clock } = context.services;
  if (title === "" || title.length > MAX_TITLE || !isStatus(status, context, viewer)) return failure(400, "validation");
  if (!Array.isArray(assignees) || !assignees.every((id) => isWorkspaceMember(context, viewer, id))) {
    return failure(400, "validation");
  }
  const parent = typeof parentId === "string" ? workspaceTask(context, viewer, parentId) : undefined;
  if (parentId !== null && !parent) return failure(400, "unknown_parent");
  const task = newTask(
    viewer.workspace.id,
    {
      title,
      status,
      position: endPosition(store, viewer.workspace.id, status),
      parentId: parent?.id ?? null,
      goalId: parent?.goalId ?? null,
      assignees: [...new Set(assignees)],
      bodyMd: null,
    },
    viewer.member.memberId,
    clock(),
  );
  store.tasks.set(task.id, task);
  live.publish(viewer.workspace.id, { type: "task.new", task: presentTask(task) }, { kind: "workspace" });
  if (parent) {
    refreshCounters(store, parent);
    publishChanged(live, parent, clock());
  }
  return jsonReply(201, { task: presentTask(task) });
}

// Only the fields present change; each change is logged as the modal's activity shows it.
function updateTask(context: RequestContext, viewer: Viewer, task: TaskRecord, fields: Fields): Reply {
  const { title, bodyMd, status, position, dueAt, progress } = fields;
  if (title !== undefined && (!isText(title, MAX_TITLE) || title.trim() === "")) return failure(400, "validation");
  if (bodyMd !== undefined && bodyMd !== null && !isText(bodyMd, MAX_BODY)) return failure(400, "validation");
  if (status !== undefined && !isStatus(status, context, viewer)) return failure(400, "validation");
  if (position !== undefined && !(typeof position === "number" && Number.isFinite(position))) {
    return failure(400, "validation");
  }
  if (dueAt !== undefined && dueAt !== null && !(typeof dueAt === "string" && !Number.isNaN(Date.parse(dueAt)))) {
    return failure(400, "validation");
  }
  if (progress !== undefined && !(Number.isInteger(progress) && (progress as number) >= 0 && (progress as number) <= 100)) {
    return failure(400, "validation");
  }
  const { store, live, clock } = context.services;
  const actor = viewer.member.memberId;
  const now = clock();
  if (typeof title === "string" && title.trim() !== task.title) {
    task.title = title.trim();
    recordActivity(task, "renamed", { to: task.title }, actor, now);
  }
  if (bodyMd !== undefined) task.bodyMd = bodyMd;
  if (typeof status === "string" && status !== task.status) {
    recordActivity(task, "status_changed", { from: task.status, to: status }, actor, now);
    task.status = status;
    if (status === "done") task.progress = 100;
  }
  if (typeof position === "number") task.position = position;
  if (dueAt !== undefined) task.dueAt = dueAt === null ? null : isoAt(Date.parse(dueAt));
  if (typeof progress === "number" && progress !== task.progress) {
    task.progress = progress;
    recordActivity(task, "progress_changed", { to: progress }, actor, now);
  }
  publishChanged(live, task, now);
  for (const unblocked of refreshBlocked(store, task.workspaceId)) publishChanged(live, unblocked, now);
  return jsonReply(200, { task: presentTask(task) });
}

// A task is blocked by the tasks it links to as "blocked_by" that are not done yet; answers the
// tasks whose list changed.
function refreshBlocked(store: RequestContext["services"]["store"], workspaceId: string): TaskRecord[] {
  const changed: TaskRecord[] = [];
  for (const task of tasksOf(store, workspaceId)) {
    const blockedBy = task.links
      .filter((link) => link.kind === "blocked_by" && store.tasks.get(link.linkedTaskId)?.status !== "done")
      .map((link) => link.linkedTaskId);
    if (blockedBy.join("\n") !== task.blockedBy.join("\n")) {
      task.blockedBy = blockedBy;
      changed.push(task);
    }
  }
  return changed;
}

function deleteTask({ services: { store, live } }: RequestContext, _viewer: Viewer, task: TaskRecord): Reply {
  const doomed = [task, ...tasksOf(store, task.workspaceId).filter((other) => other.parentId === task.id)];
  for (const gone of doomed) {
    store.tasks.delete(gone.id);
    for (const artifact of [...store.artifacts.values()].filter((a) => a.taskId === gone.id)) {
      store.artifacts.delete(artifact.id);
      store.files.delete(artifact.id);
    }
    live.publish(task.workspaceId, { type: "task.deleted", taskId: gone.id }, { kind: "workspace" });
  }
  for (const other of tasksOf(store, task.workspaceId)) {
    other.links = other.links.filter((link) => !doomed.some((gone) => gone.id === link.linkedTaskId));
    refreshCounters(store, other);
  }
  return noContent();
}

function addLink(context: RequestContext, viewer: Viewer, task: TaskRecord, fields: Fields): Reply {
  const linkedTaskId = fields["linkedTaskId"];
  const kind = fields["kind"] ?? "relates";
  if (!isText(linkedTaskId, MAX_ID) || !isText(kind, 40)) return failure(400, "validation");
  const linked = workspaceTask(context, viewer, linkedTaskId);
  if (!linked || linked.id === task.id) return failure(400, "unknown_task");
  if (task.links.some((link) => link.linkedTaskId === linked.id && link.kind === kind)) {
    return failure(409, "already_linked");
  }
  const { store, live, clock } = context.services;
  const link = { id: newId("lnk"), kind, linkedTaskId: linked.id };
  task.links.push(link);
  refreshCounters(store, task);
  recordActivity(task, "link_added", { linkedTaskId: linked.id }, viewer.member.memberId, clock());
  publishChanged(live, task, clock());
  return jsonReply(201, { link });
}

function setLabels(context: RequestContext, viewer: Viewer, task: TaskRecord, fields: Fields): Reply {
  const labels = fields["labels"];
  if (!Array.isArray(labels) || labels.length > MAX_LABELS || !labels.every((label) => isText(label, MAX_LABEL) && label.trim() !== "")) {
    return failure(400, "validation");
  }
  const { live, clock } = context.services;
  task.labels = [...new Set(labels as string[])];
  recordActivity(task, "labels_changed", { labels: task.labels }, viewer.member.memberId, clock());
  publishChanged(live, task, clock());
  return jsonReply(200, { labels: task.labels });
}

function isWorkspaceMember(context: RequestContext, viewer: Viewer, memberId: unknown): memberId is string {
  if (typeof memberId !== "string") return false;
  return context.services.store.members.get(memberId)?.workspaceId === viewer.workspace.id;
}

function assign(context: RequestContext, viewer: Viewer, task: TaskRecord, fields: Fields): Reply {
  const memberId = fields["memberId"];
  if (!isWorkspaceMember(context, viewer, memberId)) return failure(400, "unknown_member");
  if (task.assignees.includes(memberId)) return jsonReply(200, { assignees: task.assignees });
  const { live, clock } = context.services;
  task.assignees.push(memberId);
  recordActivity(task, "assigned", { memberId }, viewer.member.memberId, clock());
  live.publish(task.workspaceId, { type: "task.assigned", taskId: task.id, memberId }, { kind: "workspace" });
  publishChanged(live, task, clock());
  return jsonReply(200, { assignees: task.assignees });
}

function addComment(context: RequestContext, viewer: Viewer, task: TaskRecord, fields: Fields): Reply {
  const bodyMd = typeof fields["bodyMd"] === "string" ? fields["bodyMd"].trim() : "";
  const mentions = fields["mentions"] ?? [];
  if (bodyMd === "" || bodyMd.length > MAX_BODY) return failure(400, "validation");
  if (!Array.isArray(mentions) || !mentions.every((id) => isWorkspaceMember(context, viewer, id))) {
    return failure(400, "validation");
  }
  const { store, live, clock } = context.services;
  const comment = {
    id: newId("cmt"),
    memberId: viewer.member.memberId,
    bodyMd,
    mentions: [...new Set(mentions)],
    attachmentsJson: [],
    ts: isoAt(clock()),
  };
  task.comments.push(comment);
  refreshCounters(store, task);
  recordActivity(task, "comment", { commentId: comment.id }, viewer.member.memberId, clock());
  live.publish(task.workspaceId, { type: "task.comment.new", taskId: task.id, comment: structuredClone(comment) }, { kind: "workspace" });
  publishChanged(live, task, clock());
  return jsonReply(201, { comment });
}
