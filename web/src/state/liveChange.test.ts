// @vitest-environment jsdom
import { cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { deferred } from "./testing/fakeApi.ts";
import { settleInAct, stateFixture } from "./testing/renderState.ts";
import { useTask, useTasks } from "./workHooks.ts";

afterEach(cleanup);

const before = { id: "t1", title: "Draft the notes" };
const after = { id: "t1", title: "Draft the public notes" };

interface Case {
  name: string;
  path: string;
  reply: (task: typeof before) => object;
  event: object;
  useView: () => { data: unknown };
  title: (data: unknown) => string | undefined;
}

describe("a change announced while the first fetch runs", () => {
  // The server answered the first fetch before the change; the event came while it ran.
  it.each<Case>([
    {
      name: "a task's detail, refetched for the change",
      path: "/tasks/t1",
      reply: (task: typeof before) => ({ task, subtasks: [], comments: [] }),
      event: { type: "task.updated", taskId: "t1" },
      useView: () => useTask("t1"),
      title: (data: unknown) => (data as { task: { title: string } } | undefined)?.task.title,
    },
    {
      name: "the task list, where the change is folded in",
      path: "/tasks",
      reply: (task: typeof before) => ({ tasks: [task] }),
      event: { type: "task.updated", taskId: "t1", task: after },
      useView: () => useTasks(),
      title: (data: unknown) => (data as { tasks: { title: string }[] } | undefined)?.tasks[0]?.title,
    },
  ])("$name ends with the copy after the change", async ({ path, reply, event, useView, title }) => {
    const fixture = stateFixture();
    const first = deferred<unknown>();
    let stored = before;
    fixture.api.handle("GET", path, () => (fixture.api.callsTo("GET", path).length === 1 ? first.promise : reply(stored)));
    const rendered = fixture.render(useView);
    await waitFor(() => expect(fixture.api.callsTo("GET", path)).toHaveLength(1));

    const answeredBefore = reply(stored);
    stored = after;
    await fixture.live(event);
    await settleInAct(() => first.resolve(answeredBefore));

    await waitFor(() => expect(title(rendered.result.current.data)).toBe(after.title));
    expect(fixture.api.callsTo("GET", path)).toHaveLength(2);
  });
});
