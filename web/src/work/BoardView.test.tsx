import { cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { flushRenders, settleInAct } from "../state/testing/renderState.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { BoardView } from "./BoardView.tsx";
import { dataTransfer, renderWork, task } from "./workFixture.tsx";

beforeEach(() => {
  // The page's layout, which the test DOM lacks: each lane 600 pixels high, room for every card.
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("kanban-col-body") ? 600 : 0;
  });
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockReturnValue(280);
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  window.localStorage.clear();
});

function card(id: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(`[data-task-id="${id}"]`);
  if (!found) throw new Error(`no card ${id}`);
  return found;
}

function column(id: string): HTMLElement {
  return document.querySelector<HTMLElement>(`[data-column="${id}"]`)!;
}

async function drag(from: string, onto: HTMLElement) {
  fireEvent.dragStart(card(from), { dataTransfer: dataTransfer() });
  fireEvent.dragOver(onto, { dataTransfer: dataTransfer() });
  fireEvent.drop(onto, { dataTransfer: dataTransfer() });
  await flushRenders();
}

const TASKS = [
  task({ id: "a", position: 1 }),
  task({ id: "b", position: 2 }),
  task({ id: "r", status: "review", position: 3 }),
  task({ id: "sub", status: "review", parentId: "a" }),
];

async function board(options: { spectator?: boolean } = {}) {
  const fixture = renderWork(<BoardView />, options);
  fixture.api.handle("GET", "/tasks", () => ({ tasks: TASKS, nextCursor: null }));
  fixture.api.handle("PATCH", "/tasks/a", () => ({}));
  fixture.mount();
  await screen.findByText("a");
  return fixture;
}

describe("BoardView", () => {
  it("moves a card before another card, and to the end of a column", async () => {
    const { api } = await board();
    await drag("a", card("r"));
    expect(api.callsTo("PATCH", "/tasks/a").map((call) => call.body)).toEqual([{ status: "review", position: 2 }]);
    expect(column("review").textContent).toContain("a");

    await drag("a", column("backlog"));
    expect(api.callsTo("PATCH", "/tasks/a").at(-1)?.body).toEqual({ status: "backlog", position: 3 });
  });

  it("stores only the moved card for a drop onto a done card, whose positions are in no order", async () => {
    const fixture = renderWork(<BoardView />);
    fixture.api.handle("GET", "/tasks", () => ({
      tasks: [
        task({ id: "a" }),
        task({ id: "new", status: "done", position: 5, updatedAt: "2027-03-03T00:00:00.000Z" }),
        task({ id: "old", status: "done", position: 2, updatedAt: "2027-03-02T00:00:00.000Z" }),
      ],
      nextCursor: null,
    }));
    fixture.api.handle("PATCH", "/tasks/a", () => ({}));
    fixture.mount();
    await screen.findByText("a");
    await drag("a", card("old"));
    expect(fixture.api.calls.filter((call) => call.method === "PATCH").map((call) => [call.path, call.body])).toEqual([
      ["/tasks/a", { status: "done", position: 3.5 }],
    ]);
  });

  it("sends nothing for a drop on the card itself", async () => {
    const { api } = await board();
    await drag("a", card("a"));
    expect(api.callsTo("PATCH", "/tasks/a")).toEqual([]);
  });

  it("puts a card back where the server has it when the move fails", async () => {
    const { api } = await board();
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    api.handle("PATCH", "/tasks/a", () => {
      throw new ApiError(500, {});
    });
    await drag("a", column("done"));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Move failed: http_500"));
    await waitFor(() => expect(column("backlog").textContent).toContain("a"));
    expect(api.callsTo("GET", "/tasks").length).toBe(2);
  });

  it("never shows subtasks and counts what each column shows", async () => {
    await board();
    expect(document.querySelector('[data-task-id="sub"]')).toBeNull();
    expect(column("review").querySelector(".kh-count")?.textContent).toBe("1");
  });

  it("adds a task from the column head, once, and keeps the text when it fails", async () => {
    const { api } = await board();
    const created = deferred<unknown>();
    api.handle("POST", "/tasks", () => created.promise);
    fireEvent.click(column("review").querySelector('[title="Add task"]')!);
    const input = screen.getByPlaceholderText("Task title…");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.keyDown(input, { key: "Enter" });
    await flushRenders();
    expect(api.callsTo("POST", "/tasks")).toEqual([]);

    fireEvent.change(input, { target: { value: " Ship it " } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.keyDown(input, { key: "Enter" });
    await flushRenders();
    expect(api.callsTo("POST", "/tasks").map((call) => call.body)).toEqual([{ title: "Ship it", status: "review", assignees: ["m_me"] }]);
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    await settleInAct(() => created.reject(new ApiError(400, { error: "validation" })));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Create failed: validation"));
    expect(screen.getByPlaceholderText<HTMLInputElement>("Task title…").value).toBe(" Ship it ");
  });

  it.each([
    ["while composing", { isComposing: true }],
    ["with WebKit's commit key code", { keyCode: 229 }],
  ])("adds nothing on an Enter that an input method takes (%s)", async (_case, composing) => {
    const { api } = await board();
    api.handle("POST", "/tasks", () => ({}));
    fireEvent.click(column("review").querySelector('[title="Add task"]')!);
    const input = screen.getByPlaceholderText("Task title…");
    fireEvent.change(input, { target: { value: "배포" } });
    fireEvent.keyDown(input, { key: "Enter", ...composing });
    expect(api.callsTo("POST", "/tasks")).toEqual([]);
  });

  it("gives a spectator no add buttons and no dragging", async () => {
    await board({ spectator: true });
    await waitFor(() => expect(document.querySelector('[title="Add task"]')).toBeNull());
    expect(screen.queryByText("add task")).toBeNull();
    expect(card("a").getAttribute("draggable")).toBe("false");
  });

  it("opens a task by its address and keeps the other parameters", async () => {
    const fixture = renderWork(<BoardView />, { path: "/board?view=x" });
    fixture.api.handle("GET", "/tasks", () => ({ tasks: TASKS, nextCursor: null }));
    fixture.mount();
    fireEvent.click(await screen.findByText("b"));
    expect(screen.getByTestId("address").textContent).toBe("/board?view=x&task=b");
  });

  it("marks only cards changed since the stored last look", async () => {
    window.localStorage.setItem("qd:boardLastSeen:ws_1", String(Date.parse("2027-03-05T00:00:00.000Z")));
    const fixture = renderWork(<BoardView />);
    fixture.api.handle("GET", "/tasks", () => ({
      tasks: [task({ id: "old" }), task({ id: "new", updatedAt: "2027-03-06T00:00:00.000Z" })],
      nextCursor: null,
    }));
    fixture.mount();
    await screen.findByText("new");
    expect(card("new").classList.contains("fresh")).toBe(true);
    expect(card("old").classList.contains("fresh")).toBe(false);
  });

  it("draws a long lane's cards near its view only, keeps the dragged one drawn and drops far down the lane", async () => {
    const many = Array.from({ length: 200 }, (_, n) => task({ id: `t${n}`, position: n + 1 }));
    const fixture = renderWork(<BoardView />, {});
    fixture.api.handle("GET", "/tasks", () => ({ tasks: many, nextCursor: null }));
    fixture.api.handle("PATCH", "/tasks/t0", () => ({}));
    fixture.mount();
    await screen.findByText("t0");
    const drawn = () => column("backlog").querySelectorAll("[data-task-id]").length;
    expect(drawn()).toBeLessThan(30);
    expect(column("backlog").querySelector(".kh-count")?.textContent).toBe("200");

    fireEvent.dragStart(card("t0"), { dataTransfer: dataTransfer() });
    const lane = column("backlog").querySelector<HTMLElement>(".kanban-col-body")!;
    lane.scrollTop = 180 * 96;
    fireEvent.scroll(lane);
    await screen.findByText("t190");
    expect(card("t0").classList.contains("dragging")).toBe(true);
    expect(drawn()).toBeLessThan(40);

    fireEvent.dragOver(card("t190"), { dataTransfer: dataTransfer() });
    fireEvent.drop(card("t190"), { dataTransfer: dataTransfer() });
    await flushRenders();
    expect(fixture.api.callsTo("PATCH", "/tasks/t0").map((call) => call.body)).toEqual([{ status: "backlog", position: 190.5 }]);
  });
});
