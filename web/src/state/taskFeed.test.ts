// @vitest-environment jsdom
import { QueryClient } from "@tanstack/react-query";
import { cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useAnalytics } from "./inboxHooks.ts";
import type { TaskDetail, TaskList } from "./serverRecords.ts";
import { taskListListener } from "./taskFeed.ts";
import { stateFixture } from "./testing/renderState.ts";
import { useGoals, useTask, useTasks } from "./workHooks.ts";
import { taskQueries } from "./workQueries.ts";

afterEach(cleanup);

const task = (id: string, title = id) => ({ id, title });

async function mounted<V extends { result: { current: { isSuccess: boolean } } }>(view: V): Promise<V> {
  await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
  return view;
}

/** The board's list t1, t2 on the server and in the cache. */
async function boardFixture() {
  const fixture = stateFixture();
  fixture.api.handle("GET", "/tasks", () => ({ tasks: [task("t1"), task("t2")] }));
  await mounted(fixture.render(() => useTasks()));
  const shown = () => fixture.client.getQueryData<TaskList>(taskQueries.list().queryKey)?.tasks.map((t) => `${t.id}:${String(t["title"])}`);
  return { ...fixture, shown };
}

describe("the task list", () => {
  it.each([
    ["a new task goes last", { type: "task.new", task: task("t3") }, ["t1:t1", "t2:t2", "t3:t3"]],
    ["a task already listed is not added again", { type: "task.new", task: task("t1", "again") }, ["t1:t1", "t2:t2"]],
    [
      "a changed task replaces its old record",
      { type: "task.updated", task: task("t2", "renamed"), taskId: "t2" },
      ["t1:t1", "t2:renamed"],
    ],
    ["a change without the record keeps the list", { type: "task.updated", taskId: "t2" }, ["t1:t1", "t2:t2"]],
    ["a change of an unlisted task adds nothing", { type: "task.updated", task: task("t9") }, ["t1:t1", "t2:t2"]],
    ["a deleted task goes", { type: "task.deleted", taskId: "t1" }, ["t2:t2"]],
    ["a new task without an id is dropped", { type: "task.new", task: { title: "no id" } }, ["t1:t1", "t2:t2"]],
  ])("%s, without asking the server", async (_name, event, expected) => {
    const fixture = await boardFixture();
    await fixture.live(event);
    expect(fixture.shown()).toEqual(expected);
    expect(fixture.api.callsTo("GET", "/tasks")).toHaveLength(1);
  });

  it("starts a list from a new task when none is cached", () => {
    const client = new QueryClient();
    taskListListener(client)({ type: "task.new", task: task("t3") });
    expect(client.getQueryData(taskQueries.list().queryKey)).toEqual({ tasks: [task("t3")] });
  });

  it("listens once however many views show the list, until the last one goes", async () => {
    const fixture = await boardFixture();
    const second = fixture.render(() => useTasks());
    expect(fixture.bus.listeners.size).toBe(1);
    second.unmount();
    expect(fixture.bus.listeners.size).toBe(1);
    cleanup();
    expect(fixture.bus.listeners.size).toBe(0);
  });
});

/** Task t1 with comment c1, shown in `views` views. */
async function taskFixture(views = 1) {
  const fixture = stateFixture();
  fixture.api.handle("GET", "/tasks/t1", () => ({
    task: { id: "t1", title: "Ship" },
    subtasks: [],
    comments: [{ id: "c1" }],
    activity: [],
    links: [],
  }));
  for (let i = 0; i < views; i++) await mounted(fixture.render(() => useTask("t1")));
  const comments = () => fixture.client.getQueryData<TaskDetail>(taskQueries.detail("t1").queryKey)?.comments.map((c) => c.id);
  const fetches = () => fixture.api.callsTo("GET", "/tasks/t1").length;
  return { ...fixture, comments, fetches };
}

describe("one task", () => {
  it.each([
    ["a new comment is appended", { type: "task.comment.new", taskId: "t1", comment: { id: "c2" } }, ["c1", "c2"]],
    ["a comment of another task changes nothing", { type: "task.comment.new", taskId: "t2", comment: { id: "c2" } }, ["c1"]],
    ["an event without its comment changes nothing", { type: "task.comment.new", taskId: "t1" }, ["c1"]],
    ["a comment already shown is not added twice", { type: "task.comment.new", taskId: "t1", comment: { id: "c1" } }, ["c1"]],
    ["a deleted comment goes", { type: "task.comment.deleted", taskId: "t1", commentId: "c1" }, []],
  ])("%s", async (_name, event, expected) => {
    const fixture = await taskFixture();
    await fixture.live(event);
    expect(fixture.comments()).toEqual(expected);
    expect(fixture.fetches()).toBe(1);
  });

  it.each(["task.updated", "task.assigned", "task.unassigned", "task.deleted"])("%s of this task refetches it", async (type) => {
    const fixture = await taskFixture();
    await fixture.live({ type, taskId: "t1" });
    await waitFor(() => expect(fixture.fetches()).toBe(2));
  });

  it("ignores changes of other tasks", async () => {
    const fixture = await taskFixture();
    await fixture.live({ type: "task.updated", taskId: "t2" });
    await fixture.live({ type: "task.assigned", taskId: "t2" });
    expect(fixture.fetches()).toBe(1);
  });

  it("appends a new comment once with two views of the task", async () => {
    const fixture = await taskFixture(2);
    await fixture.live({ type: "task.comment.new", taskId: "t1", comment: { id: "c2" } });
    expect(fixture.comments()).toEqual(["c1", "c2"]);
  });
});

describe("a task change elsewhere", () => {
  it("updates the list and refetches the task, the goals and every analytics report, once each", async () => {
    const fixture = await boardFixture();
    fixture.api
      .handle("GET", "/tasks/t1", () => ({ id: "t1", comments: [] }))
      .handle("GET", "/goals", () => ({ goals: [] }))
      .handle("GET", "/analytics", ({ query }) => ({ days: query.get("days") }));
    await mounted(fixture.render(() => useTask("t1")));
    await mounted(fixture.render(() => useGoals()));
    await mounted(fixture.render(() => useGoals()));
    await mounted(fixture.render(() => useAnalytics(7)));
    await mounted(fixture.render(() => useAnalytics(30)));

    await fixture.live({ type: "task.updated", taskId: "t1", task: task("t1", "moved") });

    expect(fixture.shown()).toEqual(["t1:moved", "t2:t2"]);
    await waitFor(() => {
      expect(fixture.api.callsTo("GET", "/tasks/t1")).toHaveLength(2);
      expect(fixture.api.callsTo("GET", "/goals")).toHaveLength(2);
      expect(fixture.api.callsTo("GET", "/analytics").map((call) => call.query.get("days"))).toEqual(["7", "30", "7", "30"]);
    });
    expect(fixture.api.callsTo("GET", "/tasks")).toHaveLength(1);
  });

  it("refetches the analytics, not the goals, when a run finishes", async () => {
    const fixture = stateFixture();
    fixture.api.handle("GET", "/goals", () => ({ goals: [] })).handle("GET", "/analytics", () => ({}));
    await mounted(fixture.render(() => useGoals()));
    await mounted(fixture.render(() => useAnalytics(7)));
    await fixture.live({ type: "agent.run.finished", runId: "r1" });
    await waitFor(() => expect(fixture.api.callsTo("GET", "/analytics")).toHaveLength(2));
    expect(fixture.api.callsTo("GET", "/goals")).toHaveLength(1);
  });
});
