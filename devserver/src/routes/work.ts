import { isoAt } from "../clock.ts";
import { newId } from "../ids.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import type { TaskRecord } from "../records.ts";
import { presentTask, publishChanged, tasksOf } from "../taskModel.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { filePath } from "./files.ts";
import { pageOf } from "./paging.ts";
import type { Viewer } from "../viewer.ts";

const TASK_PAGE_SIZE = 500;

export function addWorkRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/tasks",
      viewerRoute(({ url, services: { store } }, viewer) => {
        const tasks = [...store.tasks.values()].filter((task) => task.workspaceId === viewer.workspace.id);
        // Boards run to thousands of tasks: larger pages, and only the page's own tasks copied out.
        const page = pageOf(tasks, url.searchParams.get("cursor"), TASK_PAGE_SIZE);
        return page.ok
          ? jsonReply(200, { tasks: page.value.items.map(presentTask), nextCursor: page.value.nextCursor })
          : failure(400, page.error);
      }),
    )
    .add(
      "GET",
      "/tasks/:id",
      withTask(({ services: { store } }, _viewer, task) =>
        jsonReply(200, {
          task: presentTask(task),
          subtasks: tasksOf(store, task.workspaceId)
            .filter((other) => other.parentId === task.id)
            .map(presentTask),
          comments: structuredClone(task.comments),
          activity: structuredClone(task.activity),
          links: task.links.map((link) => ({ ...link, linked: { title: store.tasks.get(link.linkedTaskId)?.title ?? "" } })),
        }),
      ),
    )
    .add(
      "GET",
      "/tasks/:id/artifacts",
      withTask(({ services: { store } }, _viewer, task) =>
        jsonReply(200, { artifacts: [...store.artifacts.values()].filter((artifact) => artifact.taskId === task.id) }),
      ),
    )
    .add("POST", "/tasks/:id/artifacts", withTask(uploadArtifact))
    .add(
      "DELETE",
      "/tasks/:id/artifacts/:artifactId",
      withTask(({ params, services: { store, live, clock } }, _viewer, task) => {
        const artifact = store.artifacts.get(params["artifactId"] ?? "");
        if (!artifact || artifact.taskId !== task.id) return failure(404, "not_found");
        store.artifacts.delete(artifact.id);
        store.files.delete(artifact.id);
        publishChanged(live, task, clock());
        return noContent();
      }),
    );
}

type TaskHandler = (context: RequestContext, viewer: Viewer, task: TaskRecord) => Reply | Promise<Reply>;

function withTask(handle: TaskHandler) {
  return viewerRoute((context, viewer) => {
    const task = context.services.store.tasks.get(context.params["id"] ?? "");
    return task && task.workspaceId === viewer.workspace.id ? handle(context, viewer, task) : failure(404, "not_found");
  });
}

// A new version of a deliverable: the same name uploaded again counts up `version`.
async function uploadArtifact(context: RequestContext, viewer: Viewer, task: TaskRecord) {
  const upload = await context.upload();
  if (!upload.ok) return upload.error;
  const { store, clock } = context.services;
  const id = newId("art");
  const url = filePath(id, upload.value.name);
  const earlier = [...store.artifacts.values()].filter((a) => a.taskId === task.id && a.name === upload.value.name);
  store.files.set(id, { id, workspaceId: viewer.workspace.id, url, ...upload.value });
  const artifact = {
    id,
    taskId: task.id,
    name: upload.value.name,
    contentType: upload.value.contentType,
    size: upload.value.data.length,
    version: earlier.length + 1,
    createdBy: viewer.member.memberId,
    createdByHandle: viewer.user.handle,
    url,
    createdAt: isoAt(clock()),
  };
  store.artifacts.set(id, artifact);
  // Everyone looking at the task refetches its deliverables.
  publishChanged(context.services.live, task, clock());
  return jsonReply(201, artifact);
}
