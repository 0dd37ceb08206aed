import { describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import {
  byStatusText,
  goalMeta,
  goalStateLabel,
  goalStates,
  goalView,
  isAutoPlan,
  newGoalBody,
  parentChoices,
  planErrorTexts,
  planFailureText,
  type Goal,
} from "./goalStates.ts";

function goal(fields: Partial<Goal> = {}): Goal {
  return { id: "g", title: "Ship v2", kind: "goal", status: "open", lastPlanError: "", taskCounts: { total: 0, done: 0 }, ...fields };
}

describe("goal states", () => {
  it.each(
    Object.entries({
      open: "Open",
      planning: "Planning…",
      in_progress: "In progress",
      parked: "Parked",
      done: "Done",
      archived: "Archived",
      someday: "someday",
    }),
  )("%s reads %s", (status, label) => {
    expect(goalStateLabel(status)).toBe(label);
  });

  it("has the six states", () => {
    expect(Object.keys(goalStates)).toHaveLength(6);
  });

  it.each([
    [undefined, true],
    [null, true],
    ["auto", true],
    ["manual", false],
    ["off", false],
  ])("planning mode %j is auto: %s", (mode, auto) => {
    expect(isAutoPlan(mode)).toBe(auto);
  });
});

describe("goalView", () => {
  it.each([
    { name: "auto, new", auto: true, fields: {}, plan: false, autoPlanning: true, failed: false },
    { name: "auto, failed", auto: true, fields: { lastPlanError: "no_roster" }, plan: true, autoPlanning: false, failed: true },
    { name: "manual, new", auto: false, fields: {}, plan: true, autoPlanning: false, failed: false },
    { name: "manual, planning", auto: false, fields: { status: "planning" }, plan: false, autoPlanning: false, failed: false },
    {
      name: "manual, planned",
      auto: false,
      fields: { taskCounts: { total: 2, done: 0 } },
      plan: false,
      autoPlanning: false,
      failed: false,
    },
    {
      name: "manual, planned, old error",
      auto: false,
      fields: { taskCounts: { total: 2, done: 0 }, lastPlanError: "x" },
      plan: false,
      autoPlanning: false,
      failed: false,
    },
  ])("$name", ({ auto, fields, plan, autoPlanning, failed }) => {
    const view = goalView(goal(fields), auto, false);
    expect([view.showPlan, view.autoPlanning, view.planFailed]).toEqual([plan, autoPlanning, failed]);
  });

  it("never offers a spectator the Plan button", () => {
    expect(goalView(goal(), false, true).showPlan).toBe(false);
  });

  it.each([
    [{ total: 4, done: 3 }, 75],
    [{ total: 3, done: 1 }, 33],
    [{ total: 0, done: 0 }, 0],
  ])("%j is %d per cent done", (taskCounts, share) => {
    expect(goalView(goal({ taskCounts }), false, false).doneShare).toBe(share);
  });
});

describe("goalMeta", () => {
  const project = goal({ id: "p", title: "Beta", kind: "project", status: "archived" });
  it.each([
    {
      fields: { parentGoalId: "p", taskCounts: { total: 4, done: 3 }, status: "in_progress" },
      parent: project,
      auto: false,
      text: "in project “Beta” · In progress · 3/4 tasks done",
      failure: null,
    },
    {
      fields: { status: "parked", taskCounts: { total: 1, done: 0 } },
      parent: goal({ title: "Up" }),
      auto: false,
      text: "under “Up” · Parked · no task movement for two weeks — the team has stopped working on it · 0/1 tasks done",
      failure: null,
    },
    { fields: {}, parent: undefined, auto: true, text: "Open · auto-planning…", failure: null },
    { fields: { lastPlanError: "no_roster" }, parent: undefined, auto: true, text: "Open", failure: "· couldn't plan (no_roster)" },
  ])("$text", ({ fields, parent, auto, text, failure }) => {
    const subject = goal(fields);
    expect(goalMeta(subject, parent, goalView(subject, auto, false))).toEqual({ text, failure });
  });
});

describe("planFailureText", () => {
  it.each(Object.entries(planErrorTexts))("%s", (code, text) => {
    expect(planFailureText(new ApiError(422, { error: code }))).toBe(text);
  });

  it.each([
    [new ApiError(422, { error: "quota_gone" }), "Something went wrong. Try again."],
    [new ApiError(500, {}), "Server error (500). Try again."],
    [new TypeError("Failed to fetch"), "Something went wrong. Try again."],
    [new ApiError(422, { error: "toString" }), "Something went wrong. Try again."],
  ])("falls back to the general sentence for %s", (error, text) => {
    expect(planFailureText(error)).toBe(text);
  });
});

describe("the new-goal form", () => {
  it.each([
    [
      { title: " T ", detail: "  ", kind: "goal", parentId: "" },
      { title: "T", kind: "goal" },
    ],
    [
      { title: "T", detail: " d ", kind: "goal", parentId: "p" },
      { title: "T", bodyMd: "d", kind: "goal", parentGoalId: "p" },
    ],
    [
      { title: "T", detail: "", kind: "project", parentId: "p" },
      { title: "T", kind: "project" },
    ],
  ] as const)("%j sends %j", (form, body) => {
    expect(newGoalBody(form)).toEqual(body);
  });

  it("lists active projects, then active goals, as parents", () => {
    const goals = [goal({ id: "g1", title: "A" }), goal({ id: "p1", kind: "project", title: "B" }), goal({ id: "x", status: "archived" })];
    expect(parentChoices(goals)).toEqual([
      { value: "p1", label: "◇ Project: B" },
      { value: "g1", label: "Goal: A" },
    ]);
  });
});

it("orders a goal's tasks by status id as text, stably", () => {
  const tasks = ["review", "backlog", "in_progress", "done", "blocked", "backlog"].map((status, at) => ({ status, at }));
  expect(byStatusText(tasks).map((t) => `${t.status}${t.at}`)).toEqual([
    "backlog1",
    "backlog5",
    "blocked4",
    "done3",
    "in_progress2",
    "review0",
  ]);
});
