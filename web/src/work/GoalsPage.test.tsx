import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { flushRenders, settleInAct } from "../state/testing/renderState.ts";
import { GoalsPage } from "./GoalsPage.tsx";
import type { Goal } from "./goalStates.ts";
import { renderWork, task } from "./workFixture.tsx";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const GOALS: Goal[] = [
  { id: "p1", title: "Beta", kind: "project", status: "archived", taskCounts: { total: 0, done: 0 } },
  {
    id: "g1",
    title: "Docs",
    kind: "goal",
    status: "in_progress",
    parentGoalId: "p1",
    lastPlanError: "",
    taskCounts: { total: 4, done: 3 },
  },
  { id: "g2", title: "Video", kind: "goal", status: "open", lastPlanError: "", taskCounts: { total: 0, done: 0 } },
  { id: "g3", title: "Site", kind: "goal", status: "open", lastPlanError: "", taskCounts: { total: 0, done: 0 } },
];

async function page(autoPlan: unknown = "manual", goals = GOALS) {
  const fixture = renderWork(<GoalsPage />, { path: "/goals" });
  fixture.api
    .handle("GET", "/goals", () => ({ goals, nextCursor: null, autoPlan }))
    .handle("GET", "/tasks", () => ({
      tasks: [
        task({ id: "t1", goalId: "g1", status: "review", title: "Proofread", assignees: ["m_scout"] }),
        task({ id: "t2", goalId: "g1", status: "backlog", title: "Outline", blockedBy: ["t1"], assignees: ["m_gone"] }),
      ],
      nextCursor: null,
    }));
  fixture.mount();
  await screen.findByText(goals.find((goal) => goal.status !== "archived")!.title);
  return fixture;
}

const card = (id: string) => document.querySelector<HTMLElement>(`[data-goal-id="${id}"]`)!;

/** A card's button that plans its goal, under each of the names it goes by. */
const planButton = (id: string) => within(card(id)).queryByRole("button", { name: /^(Plan|Planning…|Retry)$/ });

describe("GoalsPage", () => {
  it("shows active goals only, naming an archived parent, with their progress", async () => {
    await page();
    expect(screen.getByText("3 active")).toBeTruthy();
    expect(card("p1")).toBeNull();
    expect(card("g1").textContent).toContain("in project “Beta” · In progress · 3/4 tasks done");
    expect(card("g1").querySelector<HTMLElement>(".goal-bar")?.style.width).toBe("75%");
  });

  it("unfolds a goal's tasks by status and opens one on the board", async () => {
    await page();
    fireEvent.click(card("g1").querySelector(".goal-fold")!);
    const rows = [...card("g1").querySelectorAll(".goal-task")].map((row) => row.textContent);
    expect(rows).toEqual(["backlog ·blockedOutline@unknown", "reviewProofread@scout"]);
    fireEvent.click(screen.getByText("Proofread"));
    expect(screen.getByTestId("address").textContent).toBe("/board?task=t1");
  });

  it("plans a goal, unfolds it and reports the plan", async () => {
    const { api } = await page();
    api.handle("POST", "/goals/g2/plan", () => ({ taskCount: 3, rootCount: 1 }));
    fireEvent.click(planButton("g2")!);
    expect(await screen.findByText("Planned “Video” → 3 tasks, 1 started.")).toBeTruthy();
    expect(api.callsTo("POST", "/goals/g2/plan")[0]?.body).toEqual({});
    expect(card("g2").querySelector(".goal-fold")?.getAttribute("aria-expanded")).toBe("true");
  });

  it.each([
    [new ApiError(422, { error: "no_roster" }), "No teammates to route work to. Add agents first."],
    [new ApiError(422, { error: "odd_code" }), "Something went wrong. Try again."],
  ])("reports a failed plan (%s)", async (error, text) => {
    const { api } = await page();
    api.handle("POST", "/goals/g2/plan", () => {
      throw error;
    });
    fireEvent.click(planButton("g2")!);
    expect((await screen.findByRole("alert")).textContent).toBe(text);
  });

  it("plans one goal at a time", async () => {
    const { api } = await page();
    const first = deferred<unknown>();
    api.handle("POST", "/goals/g2/plan", () => first.promise).handle("POST", "/goals/g3/plan", () => ({}));
    fireEvent.click(planButton("g2")!);
    await waitFor(() => expect(planButton("g2")?.textContent).toContain("Planning…"));
    fireEvent.click(planButton("g3")!);
    await flushRenders();
    expect(api.callsTo("POST", "/goals/g3/plan")).toEqual([]);
    await settleInAct(() => first.resolve({ taskCount: 1, rootCount: 1 }));
  });

  it("in auto mode offers no Plan for a new goal but Retry after a failure", async () => {
    await page("auto", [
      { id: "g2", title: "Video", kind: "goal", status: "open", lastPlanError: "", taskCounts: { total: 0, done: 0 } },
      { id: "g3", title: "Site", kind: "goal", status: "open", lastPlanError: "empty_plan", taskCounts: { total: 0, done: 0 } },
    ]);
    expect(card("g2").textContent).toContain("· auto-planning…");
    expect(planButton("g2")).toBeNull();
    expect(card("g3").textContent).toContain("· couldn't plan (empty_plan)");
    expect(planButton("g3")?.textContent).toContain("Retry");
  });

  it("creates a project without a parent and keeps the form on failure", async () => {
    const { api } = await page();
    const posted = vi.fn(() => {
      throw new ApiError(400, { error: "validation" });
    });
    api.handle("POST", "/goals", posted);
    fireEvent.click(screen.getByText("New goal"));
    fireEvent.change(screen.getByLabelText("Goal title"), { target: { value: " Launch " } });
    fireEvent.change(screen.getByLabelText("Parent"), { target: { value: "g1" } });
    fireEvent.click(screen.getByRole("button", { name: "Project" }));
    expect(screen.queryByLabelText("Parent")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Create project" }));
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("Some fields are missing or invalid."));
    expect(api.callsTo("POST", "/goals").map((call) => call.body)).toEqual([{ title: "Launch", kind: "project" }]);
    expect(screen.getByLabelText<HTMLInputElement>("Goal title").value).toBe(" Launch ");

    api.handle("POST", "/goals", () => ({}));
    fireEvent.keyDown(screen.getByLabelText("Goal title"), { key: "Enter" });
    await waitFor(() => expect(screen.queryByLabelText("Goal title")).toBeNull());
  });

  it.each([
    ["while composing", { isComposing: true }],
    ["with WebKit's commit key code", { keyCode: 229 }],
  ])("creates nothing on an Enter that an input method takes (%s)", async (_case, composing) => {
    const { api } = await page();
    api.handle("POST", "/goals", () => ({}));
    fireEvent.click(screen.getByText("New goal"));
    fireEvent.change(screen.getByLabelText("Goal title"), { target: { value: "출시" } });
    fireEvent.keyDown(screen.getByLabelText("Goal title"), { key: "Enter", ...composing });
    expect(api.callsTo("POST", "/goals")).toEqual([]);
  });

  it("clears a notice after 5 seconds", async () => {
    const { api } = await page();
    vi.useFakeTimers({ shouldAdvanceTime: true });
    api.handle("PATCH", "/goals/g2", () => ({}));
    api.handle("POST", "/goals/g2/plan", () => {
      throw new ApiError(422, { error: "no_roster" });
    });
    fireEvent.click(planButton("g2")!);
    await screen.findByRole("alert");
    await settleInAct(() => vi.advanceTimersByTime(5000));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("says so when there are no goals", async () => {
    const fixture = renderWork(<GoalsPage />, { path: "/goals" });
    fixture.api.handle("GET", "/goals", () => ({ goals: [], nextCursor: null }));
    fixture.mount();
    expect((await screen.findByText(/No goals yet/)).textContent).toBe(
      "No goals yet. A goal is an objective the team drives toward — create one and it plans itself: auto-decomposed into a task tree and routed across your agents.",
    );
  });
});
