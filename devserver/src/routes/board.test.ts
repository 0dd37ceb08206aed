import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface Task {
  id: string;
  title: string;
  status: string;
  position: number;
  parentId: string | null;
  goalId: string | null;
  labels: string[];
  assignees: string[];
  dueAt: string | null;
  progress: number;
  blockedBy: string[];
  subtaskCount: number;
  commentCount: number;
  linkCount: number;
}

interface Detail {
  task: Task;
  subtasks: Task[];
  comments: { id: string; memberId: string; bodyMd: string; mentions: string[] }[];
  activity: { kind: string; payload: Record<string, unknown> }[];
  links: { id: string; kind: string; linkedTaskId: string; linked: { title: string } }[];
}

function client(server: RunningServer, token: string) {
  return {
    send: (method: string, path: string, body?: unknown) =>
      call(server, `/api${path}`, body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token))),
    detail: async (id: string) => (await call(server, `/api/tasks/${id}`, { headers: bearer(token) })).body as Detail,
  };
}

describe("tasks", () => {
  it("are created at the end of their column, moved and logged", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const created = await ada.send("POST", "/tasks", { title: "  Plan the demo ", status: "in_progress", assignees: ["m_ada"] });
      assert.equal(created.status, 201);
      const task = (created.body as { task: Task }).task;
      assert.deepEqual([task.title, task.status, task.position, task.assignees], ["Plan the demo", "in_progress", 2, ["m_ada"]]);

      const moved = await ada.send("PATCH", `/tasks/${task.id}`, { status: "review", position: 0.5 });
      assert.equal(moved.status, 200);
      await ada.send("PATCH", `/tasks/${task.id}`, { progress: 40 });
      const detail = await ada.detail(task.id);
      assert.deepEqual([detail.task.status, detail.task.position, detail.task.progress], ["review", 0.5, 40]);
      assert.deepEqual(
        detail.activity.map((entry) => [entry.kind, entry.payload["to"]]),
        [
          ["progress_changed", 40],
          ["status_changed", "review"],
          ["created", undefined],
        ],
      );
    }));

  it("refuse bad fields", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      for (const body of [
        { status: "nowhere" },
        { title: "   " },
        { progress: 101 },
        { progress: 2.5 },
        { position: "1" },
        { dueAt: "soon" },
      ]) {
        assert.equal((await ada.send("PATCH", "/tasks/task_branch", body)).status, 400, JSON.stringify(body));
      }
      assert.equal((await ada.send("POST", "/tasks", { title: "" })).status, 400);
      assert.equal((await ada.send("POST", "/tasks", { title: "x", assignees: ["m_stranger"] })).status, 400);
      assert.equal((await ada.send("PATCH", "/tasks/task_nope", { title: "x" })).status, 404);
    }));

  it("carry subtasks, links, labels, assignees and comments in the detail", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const sub = await ada.send("POST", "/tasks", { title: "Sub", parentId: "task_branch" });
      assert.equal(sub.status, 201);
      assert.equal((await ada.send("POST", "/tasks/task_branch/links", { linkedTaskId: "task_notes", kind: "relates" })).status, 201);
      assert.equal((await ada.send("POST", "/tasks/task_branch/links", { linkedTaskId: "task_nope" })).status, 400);
      await ada.send("PUT", "/tasks/task_branch/labels", { labels: ["infra", "beta", "infra"] });
      await ada.send("POST", "/tasks/task_branch/assignees", { memberId: "m_quill" });
      const comment = await ada.send("POST", "/tasks/task_branch/comments", { bodyMd: "on it @quill", mentions: ["m_quill"] });
      assert.equal(comment.status, 201);
      await ada.send("PATCH", "/tasks/task_branch", { dueAt: "2027-03-03T00:00:00.000Z" });

      const detail = await ada.detail("task_branch");
      assert.deepEqual(
        detail.subtasks.map((task) => [task.title, task.parentId, task.goalId]),
        [["Sub", "task_branch", "goal_beta"]],
      );
      assert.deepEqual(
        detail.links.map((link) => [link.kind, link.linkedTaskId, link.linked.title]),
        [["relates", "task_notes", "Draft the beta release notes"]],
      );
      assert.deepEqual(detail.task.labels, ["infra", "beta"]);
      assert.deepEqual(detail.task.assignees, ["m_chen", "m_quill"]);
      assert.equal(detail.task.dueAt, "2027-03-03T00:00:00.000Z");
      assert.deepEqual([detail.task.subtaskCount, detail.task.linkCount, detail.task.commentCount], [1, 1, 1]);
      assert.deepEqual(
        detail.comments.map((entry) => [entry.memberId, entry.bodyMd, entry.mentions]),
        [["m_ada", "on it @quill", ["m_quill"]]],
      );

      const ben = client(server, await signInWithToken(server, "ben@example.com"));
      const commentId = (comment.body as { comment: { id: string } }).comment.id;
      assert.equal((await ben.send("DELETE", `/tasks/task_branch/comments/${commentId}`)).status, 403);
      assert.equal((await ada.send("DELETE", `/tasks/task_branch/comments/${commentId}`)).status, 204);
      assert.equal((await ada.send("DELETE", "/tasks/task_branch/assignees/m_quill")).status, 204);

      assert.equal((await ada.send("DELETE", "/tasks/task_branch")).status, 204);
      const subId = (sub.body as { task: Task }).task.id;
      assert.equal((await ada.send("GET", `/tasks/${subId}`)).status, 404);
      assert.equal((await ada.detail("task_notes")).task.linkCount, 0);
    }));
});

describe("goals", () => {
  it("plan into tasks routed to agents, once", () =>
    withServer({ testControls: true }, async (server) => {
      const ada = client(server, await signInWithToken(server));
      await call(server, "/__test/planning", jsonInit("POST", { autoPlan: "manual" }));
      const created = await ada.send("POST", "/goals", { title: "Launch video", kind: "goal", parentGoalId: "goal_beta" });
      const goal = (created.body as { goal: { id: string; taskCounts: { total: number } } }).goal;
      assert.equal(goal.taskCounts.total, 0);

      const planned = await ada.send("POST", `/goals/${goal.id}/plan`, {});
      assert.deepEqual([planned.status, planned.body], [200, { taskCount: 3, rootCount: 1 }]);
      const again = await ada.send("POST", `/goals/${goal.id}/plan`, {});
      assert.deepEqual([again.status, again.body], [409, { error: "already_planned" }]);

      const list = (await ada.send("GET", "/goals")).body as {
        goals: { id: string; status: string; taskCounts: { total: number; done: number } }[];
        autoPlan: string;
      };
      assert.equal(list.autoPlan, "manual");
      const listed = list.goals.find((entry) => entry.id === goal.id);
      assert.deepEqual([listed?.status, listed?.taskCounts], ["in_progress", { total: 3, done: 0 }]);
      const tasks = ((await ada.send("GET", "/tasks")).body as { tasks: Task[] }).tasks.filter((t) => t.goalId === goal.id);
      assert.deepEqual(
        tasks.map((t) => [t.status, t.blockedBy.length]),
        [
          ["in_progress", 0],
          ["backlog", 1],
          ["backlog", 1],
        ],
      );
    }));

  it("fail planning as told and keep the code on the goal", () =>
    withServer({ testControls: true }, async (server) => {
      const ada = client(server, await signInWithToken(server));
      await call(server, "/__test/planning", jsonInit("POST", { autoPlan: "manual", failNext: "cyclic_plan" }));
      const created = await ada.send("POST", "/goals", { title: "Docs", kind: "goal" });
      const id = (created.body as { goal: { id: string } }).goal.id;
      const failed = await ada.send("POST", `/goals/${id}/plan`, {});
      assert.deepEqual([failed.status, failed.body], [422, { error: "cyclic_plan" }]);
      const list = (await ada.send("GET", "/goals")).body as { goals: { id: string; lastPlanError: string }[] };
      assert.equal(list.goals.find((goal) => goal.id === id)?.lastPlanError, "cyclic_plan");
      assert.equal((await ada.send("POST", `/goals/${id}/plan`, {})).status, 200);
    }));

  it("plan themselves in auto mode", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const created = await ada.send("POST", "/goals", { title: "Auto", kind: "goal" });
      assert.equal((created.body as { goal: { taskCounts: { total: number } } }).goal.taskCounts.total, 3);
      assert.equal((await ada.send("POST", "/goals", { title: "P", kind: "project", parentGoalId: "goal_beta" })).status, 400);
    }));
});
