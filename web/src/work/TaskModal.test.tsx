import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { taskQueries, useTasks } from "../state/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { flushRenders, settleInAct } from "../state/testing/renderState.ts";
import { TaskModal } from "./TaskModal.tsx";
import type { TaskDetail } from "./task.ts";
import { renderWork, task } from "./workFixture.tsx";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function detail(fields: Partial<TaskDetail["task"]> = {}): TaskDetail {
  return {
    task: task({ id: "t1", title: "Write docs", labels: ["docs"], assignees: ["m_ada"], ...fields }),
    subtasks: [task({ id: "s1", title: "Outline", parentId: "t1", status: "done" }), task({ id: "s2", title: "Draft", parentId: "t1" })],
    comments: [],
    activity: [],
    links: [],
  };
}

async function modal(options: { spectator?: boolean; fields?: Partial<TaskDetail["task"]> } = {}) {
  const onClose = vi.fn();
  const fixture = renderWork(<TaskModal taskId="t1" onClose={onClose} />, options);
  let current = detail(options.fields);
  fixture.api
    .handle("GET", "/tasks/t1", () => current)
    .handle("GET", "/tasks/t1/artifacts", () => ({ artifacts: [] }))
    .handle("PATCH", "/tasks/t1", () => ({}))
    .handle("PUT", "/tasks/t1/labels", () => ({}))
    .handle("GET", "/tasks", () => ({ tasks: [], nextCursor: null }));
  fixture.mount();
  await screen.findByText("Outline");
  return { ...fixture, onClose, serve: (next: TaskDetail) => (current = next) };
}

const patches = (api: Awaited<ReturnType<typeof modal>>["api"]) => api.callsTo("PATCH", "/tasks/t1").map((call) => call.body);

/** Holds each field update until the test answers it, storing what it sent as it arrives. */
function holdPatches({ api, serve }: Awaited<ReturnType<typeof modal>>) {
  const replies: ReturnType<typeof deferred<unknown>>[] = [];
  api.handle("PATCH", "/tasks/t1", ({ body }) => {
    serve(detail(body as Partial<TaskDetail["task"]>));
    const reply = deferred<unknown>();
    replies.push(reply);
    return reply.promise;
  });
  return async () => {
    await waitFor(() => expect(replies.length).toBeGreaterThan(0));
    await settleInAct(() => replies.shift()?.resolve({}));
    await flushRenders();
  };
}

describe("TaskModal title and description", () => {
  it.each([
    { typed: "   ", sent: [] },
    { typed: "Write docs", sent: [] },
    { typed: "  Write the docs  ", sent: [{ title: "Write the docs" }] },
  ])("leaving the title with $typed sends $sent", async ({ typed, sent }) => {
    const { api } = await modal();
    const title = screen.getByLabelText("Title");
    fireEvent.change(title, { target: { value: typed } });
    fireEvent.blur(title);
    await flushRenders();
    expect(patches(api)).toEqual(sent);
  });

  it("sends the description untouched, and nothing for an untouched empty one", async () => {
    const { api } = await modal();
    const body = screen.getByLabelText("Description");
    fireEvent.blur(body);
    await flushRenders();
    expect(patches(api)).toEqual([]);
    fireEvent.change(body, { target: { value: " spaced " } });
    fireEvent.blur(body);
    await flushRenders();
    expect(patches(api)).toEqual([{ bodyMd: " spaced " }]);
  });

  it.each([
    { field: "Title", sent: { title: "Unsaved" }, alert: "Title failed: validation" },
    { field: "Description", sent: { bodyMd: "Unsaved" }, alert: "Description failed: validation" },
  ])("reports a failed $field save and keeps the typed text through a refetch", async ({ field, sent, alert: text }) => {
    const { api, live, serve } = await modal();
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    api.handle("PATCH", "/tasks/t1", () => {
      throw new ApiError(400, { error: "validation" });
    });
    const input = screen.getByLabelText<HTMLInputElement>(field);
    fireEvent.change(input, { target: { value: "Unsaved" } });
    fireEvent.blur(input);
    await waitFor(() => expect(alert).toHaveBeenCalledWith(text));
    expect(patches(api)).toEqual([sent]);
    serve(detail({ title: "Changed elsewhere", bodyMd: "Changed elsewhere" }));
    await live({ type: "task.updated", taskId: "t1" });
    await waitFor(() => expect(api.callsTo("GET", "/tasks/t1").length).toBe(2));
    expect(input.value).toBe("Unsaved");
  });

  it("refills a draft that is not being edited when the task changes", async () => {
    const { live, serve } = await modal();
    serve(detail({ title: "Renamed by Ada" }));
    await live({ type: "task.updated", taskId: "t1" });
    await waitFor(() => expect(screen.getByLabelText<HTMLInputElement>("Title").value).toBe("Renamed by Ada"));
  });
});

describe("TaskModal rail", () => {
  it("sends the whole label list, unchanged when the label is there already, each built on the one before", async () => {
    const { api } = await modal();
    const input = screen.getByPlaceholderText("+ label");
    fireEvent.change(input, { target: { value: "docs" } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.change(input, { target: { value: " beta " } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.click(screen.getByLabelText("Remove label docs"));
    await flushRenders();
    expect(api.callsTo("PUT", "/tasks/t1/labels").map((call) => call.body)).toEqual([
      { labels: ["docs"] },
      { labels: ["docs", "beta"] },
      { labels: ["beta"] },
    ]);
  });

  it("empties the label field only once its save succeeded, and reports a failure", async () => {
    const { api } = await modal();
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    let reply = deferred<unknown>();
    api.handle("PUT", "/tasks/t1/labels", () => reply.promise);
    const input = screen.getByLabelText<HTMLInputElement>("New label");
    fireEvent.change(input, { target: { value: "beta" } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(input.value).toBe("beta");
    await settleInAct(() => reply.reject(new ApiError(400, { error: "validation" })));
    expect(alert).toHaveBeenCalledWith("Label failed: validation");
    expect(input.value).toBe("beta");

    reply = deferred<unknown>();
    fireEvent.keyDown(input, { key: "Enter" });
    await settleInAct(() => reply.resolve({}));
    expect(input.value).toBe("");
    expect(alert).toHaveBeenCalledTimes(1);
  });

  it("keeps what was typed while a label saved", async () => {
    const { api } = await modal();
    const reply = deferred<unknown>();
    api.handle("PUT", "/tasks/t1/labels", () => reply.promise);
    const input = screen.getByLabelText<HTMLInputElement>("New label");
    fireEvent.change(input, { target: { value: "beta" } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.change(input, { target: { value: "gamma" } });
    await settleInAct(() => reply.resolve({}));
    expect(input.value).toBe("gamma");
  });

  it.each([
    ["2027-03-03", { dueAt: "2027-03-03T00:00:00.000Z" }],
    ["", { dueAt: null }],
  ])("due day %j sends %j", async (day, sent) => {
    const { api } = await modal({ fields: { dueAt: "2027-01-01T00:00:00.000Z" } });
    fireEvent.change(screen.getByLabelText("Due date"), { target: { value: day } });
    await flushRenders();
    expect(patches(api)).toEqual([sent]);
  });

  it("sends a date typed digit by digit once, as typed, and keeps it on screen while a copy comes", async () => {
    const { api, live, serve } = await modal({ fields: { dueAt: "2027-01-01T00:00:00.000Z" } });
    const input = screen.getByLabelText<HTMLInputElement>("Due date");
    // 0 3 1 5 2 0 2 7 as the browser reports them: a change for each key that completes a date,
    // the year's first digits included.
    const changes = [null, null, null, null, "0002-03-15", "0020-03-15", "0202-03-15", "2027-03-15"];
    for (const [at, value] of changes.entries()) {
      fireEvent.keyDown(input, { key: "0" });
      if (value !== null) fireEvent.change(input, { target: { value } });
      fireEvent.keyUp(input, { key: "0" });
      if (at === 5) {
        serve(detail({ dueAt: "2027-06-06T00:00:00.000Z" }));
        const fetched = api.callsTo("GET", "/tasks/t1").length;
        await live({ type: "task.updated", taskId: "t1" });
        await waitFor(() => expect(api.callsTo("GET", "/tasks/t1")).toHaveLength(fetched + 1));
        await flushRenders();
        expect(input.value).toBe("0020-03-15");
      }
    }
    await flushRenders();
    expect(patches(api)).toEqual([]);
    fireEvent.blur(input);
    await flushRenders();
    expect(patches(api)).toEqual([{ dueAt: "2027-03-15T00:00:00.000Z" }]);
    expect(input.value).toBe("2027-03-15");
  });

  it("sends days picked quickly one after another, the newest waiting one in place of the others", async () => {
    const shown = await modal();
    const answerNext = holdPatches(shown);
    const input = screen.getByLabelText<HTMLInputElement>("Due date");
    for (const value of ["2027-03-03", "2027-03-04", "2027-03-05"]) fireEvent.change(input, { target: { value } });
    await flushRenders();
    expect(patches(shown.api)).toEqual([{ dueAt: "2027-03-03T00:00:00.000Z" }]);
    await answerNext();
    await answerNext();
    expect(patches(shown.api)).toEqual([{ dueAt: "2027-03-03T00:00:00.000Z" }, { dueAt: "2027-03-05T00:00:00.000Z" }]);
    await waitFor(() => expect(input.value).toBe("2027-03-05"));
  });

  it("sends a day set back to the stored one while another day saves, after it", async () => {
    const shown = await modal({ fields: { dueAt: "2027-01-01T00:00:00.000Z" } });
    const answerNext = holdPatches(shown);
    const input = screen.getByLabelText<HTMLInputElement>("Due date");
    fireEvent.change(input, { target: { value: "2027-03-03" } });
    fireEvent.keyDown(input, { key: "1" });
    fireEvent.change(input, { target: { value: "2027-01-01" } });
    fireEvent.keyUp(input, { key: "1" });
    fireEvent.blur(input);
    await answerNext();
    await answerNext();
    expect(patches(shown.api)).toEqual([{ dueAt: "2027-03-03T00:00:00.000Z" }, { dueAt: "2027-01-01T00:00:00.000Z" }]);
    await waitFor(() => expect(input.value).toBe("2027-01-01"));
  });

  it("shows the stored day again, without a message, when the save fails", async () => {
    const { api } = await modal({ fields: { dueAt: "2027-01-01T00:00:00.000Z" } });
    api.handle("PATCH", "/tasks/t1", () => {
      throw new ApiError(500, {});
    });
    const input = screen.getByLabelText<HTMLInputElement>("Due date");
    fireEvent.change(input, { target: { value: "2027-03-03" } });
    await waitFor(() => expect(input.value).toBe("2027-01-01"));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("sends progress once, when the drag ends", async () => {
    const { api } = await modal();
    const slider = screen.getByLabelText("Progress");
    for (const value of ["5", "10", "15", "20"]) fireEvent.change(slider, { target: { value } });
    expect(screen.getByText("20%")).toBeTruthy();
    await flushRenders();
    expect(patches(api)).toEqual([]);
    fireEvent.pointerUp(slider);
    await flushRenders();
    expect(patches(api)).toEqual([{ progress: 20 }]);
  });

  it("sends a progress change once although the drag end, a key and the blur all commit it", async () => {
    const { api, live, serve } = await modal();
    const slider = screen.getByLabelText("Progress");
    fireEvent.change(slider, { target: { value: "20" } });
    fireEvent.pointerUp(slider);
    fireEvent.keyUp(slider, { key: "ArrowRight" });
    fireEvent.blur(slider);
    await flushRenders();
    expect(patches(api)).toEqual([{ progress: 20 }]);
    // Stored elsewhere meanwhile: the same value chosen again is a change again.
    serve(detail({ progress: 50 }));
    await live({ type: "task.updated", taskId: "t1" });
    await waitFor(() => expect(screen.getByText("50%")).toBeTruthy());
    fireEvent.change(slider, { target: { value: "20" } });
    fireEvent.blur(slider);
    await flushRenders();
    expect(patches(api)).toEqual([{ progress: 20 }, { progress: 20 }]);
  });

  it("shows the stored progress again, without a message, when the save fails", async () => {
    const { api } = await modal({ fields: { progress: 40 } });
    api.handle("PATCH", "/tasks/t1", () => {
      throw new ApiError(500, {});
    });
    const slider = screen.getByLabelText<HTMLInputElement>("Progress");
    fireEvent.change(slider, { target: { value: "75" } });
    fireEvent.pointerUp(slider);
    await waitFor(() => expect(slider.value).toBe("40"));
    expect(screen.getByText("40%")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("offers only the five built-in statuses, also for a stage status", async () => {
    const { api } = await modal({ fields: { status: "qa" } });
    api.handle("GET", "/board-stages", () => ({ stages: [{ stage: "qa", title: "QA", position: 1 }] }));
    fireEvent.click(screen.getByRole("button", { name: "Status" }));
    const options = within(await screen.findByRole("listbox")).getAllByRole("option");
    expect(options.map((option) => option.textContent)).toEqual(["Backlog", "In progress", "Blocked", "Review", "Done"]);
    fireEvent.click(options[3]!);
    await flushRenders();
    expect(patches(api)).toEqual([{ status: "review" }]);
  });

  it("assigns from a picker that leaves out who is assigned", async () => {
    const { api } = await modal();
    api.handle("POST", "/tasks/t1/assignees", () => ({}));
    fireEvent.click(screen.getByLabelText("Add assignee"));
    const picker = await screen.findByPlaceholderText("Filter…");
    expect(screen.queryByText("Ada Lovelace")).toBeNull();
    fireEvent.change(picker, { target: { value: "SCO" } });
    fireEvent.click(screen.getByText("Scout"));
    await flushRenders();
    expect(api.callsTo("POST", "/tasks/t1/assignees").map((call) => call.body)).toEqual([{ memberId: "m_scout" }]);
  });

  it("creates no subtask while a link is being created", async () => {
    const { api } = await modal();
    const linking = deferred<unknown>();
    api.handle("POST", "/tasks/t1/links", () => linking.promise).handle("POST", "/tasks", () => ({}));
    const link = screen.getByPlaceholderText("task_id to link");
    fireEvent.change(link, { target: { value: " t9 " } });
    fireEvent.click(screen.getByRole("button", { name: "Link" }));
    const subtask = screen.getByPlaceholderText("+ subtask");
    fireEvent.change(subtask, { target: { value: "Proofread" } });
    fireEvent.keyDown(subtask, { key: "Enter" });
    await flushRenders();
    expect(api.callsTo("POST", "/tasks")).toEqual([]);
    expect(api.callsTo("POST", "/tasks/t1/links").map((call) => call.body)).toEqual([{ linkedTaskId: "t9", kind: "relates" }]);
    await settleInAct(() => linking.resolve({}));
    fireEvent.keyDown(subtask, { key: "Enter" });
    await waitFor(() => expect(api.callsTo("POST", "/tasks").map((call) => call.body)).toEqual([{ title: "Proofread", parentId: "t1" }]));
  });

  it.each([
    { what: "subtask", placeholder: "+ subtask", path: "/tasks", alert: "Subtask failed: validation" },
    { what: "link", placeholder: "task_id to link", path: "/tasks/t1/links", alert: "Link failed: validation" },
  ])("reports a failed $what with the error's message and keeps the text", async ({ placeholder, path, alert: text }) => {
    const { api } = await modal();
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    api.handle("POST", path, () => {
      throw new ApiError(400, { error: "validation" });
    });
    const input = screen.getByPlaceholderText<HTMLInputElement>(placeholder);
    fireEvent.change(input, { target: { value: "t9" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await waitFor(() => expect(alert).toHaveBeenCalledWith(text));
    expect(input.value).toBe("t9");
  });

  it.each([
    { field: "Title", method: "PATCH", path: "/tasks/t1" },
    { field: "New subtask", method: "POST", path: "/tasks" },
    { field: "Task id to link", method: "POST", path: "/tasks/t1/links" },
    { field: "New label", method: "PUT", path: "/tasks/t1/labels" },
  ])("an Enter that an input method takes in $field sends nothing", async ({ field, method, path }) => {
    const { api } = await modal();
    api.handle("POST", "/tasks", () => ({})).handle("POST", "/tasks/t1/links", () => ({}));
    const input = screen.getByLabelText<HTMLInputElement>(field);
    input.focus();
    fireEvent.change(input, { target: { value: "한" } });
    fireEvent.keyDown(input, { key: "Enter", isComposing: true });
    fireEvent.keyDown(input, { key: "Enter", keyCode: 229 });
    await flushRenders();
    expect(api.callsTo(method, path)).toEqual([]);
    expect(document.activeElement).toBe(input);
  });

  it("ticks and unticks subtasks", async () => {
    const { api } = await modal();
    api.handle("PATCH", "/tasks/s1", () => ({})).handle("PATCH", "/tasks/s2", () => ({}));
    const [outline, draft] = screen.getAllByRole("checkbox");
    fireEvent.click(outline!);
    fireEvent.click(draft!);
    await flushRenders();
    expect(api.callsTo("PATCH", "/tasks/s1")[0]?.body).toEqual({ status: "backlog" });
    expect(api.callsTo("PATCH", "/tasks/s2")[0]?.body).toEqual({ status: "done" });
    expect(screen.getByText("1/2")).toBeTruthy();
  });

  it("deletes only after the confirmation, then closes", async () => {
    const { api, client, onClose } = await modal();
    client.setQueryData(taskQueries.list().queryKey, { tasks: [] });
    api.handle("DELETE", "/tasks/t1", () => undefined);
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    fireEvent.click(screen.getByText("Delete task"));
    expect(api.callsTo("DELETE", "/tasks/t1")).toEqual([]);
    fireEvent.click(screen.getByText("Delete task"));
    expect(confirm).toHaveBeenLastCalledWith('Delete "Write docs"? All subtasks, comments, and links will be removed.');
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(client.getQueryState(taskQueries.list().queryKey)?.isInvalidated).toBe(true);
  });

  it("closes once the server has deleted it, not after the board's refetch, which the deletion's own event outruns", async () => {
    const { api, render: renderHook, live, onClose } = await modal();
    const board = renderHook(() => useTasks());
    await waitFor(() => expect(board.result.current.isSuccess).toBe(true));
    api
      .handle("DELETE", "/tasks/t1", () => undefined)
      .handle("GET", "/tasks", () => new Promise(() => undefined))
      .handle("GET", "/tasks/t1", () => {
        throw new ApiError(404, { error: "not_found" });
      });
    vi.spyOn(window, "confirm").mockReturnValue(true);
    fireEvent.click(screen.getByText("Delete task"));
    await live({ type: "task.deleted", taskId: "t1" });
    await waitFor(() => expect(onClose).toHaveBeenCalled());
  });

  it("says so when the deletion fails, and stays open", async () => {
    const { api, onClose } = await modal();
    api.handle("DELETE", "/tasks/t1", () => {
      throw new ApiError(403, { error: "forbidden" });
    });
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    fireEvent.click(screen.getByText("Delete task"));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Delete failed: forbidden"));
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByText("Delete task")).toBeTruthy();
  });

  it("says the task is gone, its controls with it, when it is deleted elsewhere", async () => {
    const { api, live } = await modal();
    api.handle("GET", "/tasks/t1", () => {
      throw new ApiError(404, { error: "not_found" });
    });
    await live({ type: "task.deleted", taskId: "t1" });
    expect((await screen.findByRole("alert")).textContent).toBe("Not found.Retry");
    expect(screen.queryByLabelText("Title")).toBeNull();
    expect(screen.queryByText("Delete task")).toBeNull();
    expect(api.callsTo("GET", "/tasks/t1")).toHaveLength(2);
  });

  it("gives a spectator no inputs, pickers or remove buttons", async () => {
    await modal({ spectator: true, fields: { dueAt: "2027-03-03T00:00:00.000Z" } });
    await waitFor(() => expect(screen.queryByLabelText("Title")).toBeNull());
    expect(document.querySelectorAll("input:not([type=checkbox]), textarea").length).toBe(0);
    expect(screen.queryByLabelText("Add assignee")).toBeNull();
    expect(screen.queryByTitle("Unassign")).toBeNull();
    expect(screen.queryByText("Delete task")).toBeNull();
    expect(screen.getByText("Write docs").tagName).toBe("H2");
  });

  it.each([
    {
      case: "a failed request",
      first: () => {
        throw new ApiError(502, {});
      },
      sentence: "Server error (502). Try again.",
    },
    { case: "a reply without the task", first: () => ({}), sentence: "Not found." },
  ])("says so with Retry after $case, instead of loading forever, and stays closable", async ({ first, sentence }) => {
    const onClose = vi.fn();
    const fixture = renderWork(<TaskModal taskId="t1" onClose={onClose} />);
    let asked = 0;
    fixture.api.handle("GET", "/tasks/t1", () => (asked++ === 0 ? first() : detail()));
    fixture.mount();
    expect((await screen.findByRole("alert")).textContent).toBe(`${sentence}Retry`);
    expect(screen.queryByText("loading…")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Outline")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Close"));
    expect(onClose).toHaveBeenCalled();
  });
});
