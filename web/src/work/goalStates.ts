import { isApiError } from "../api/index.ts";
import { errorText } from "../ui/index.ts";

/** A goal or project of GET "/goals". */
export interface Goal {
  id: string;
  title: string;
  bodyMd?: string | null;
  kind: string;
  status: string;
  parentGoalId?: string | null;
  lastPlanError?: string | null;
  taskCounts?: { total: number; done: number } | null;
}

export const goalStates: Readonly<Record<string, string>> = {
  open: "Open",
  planning: "Planning…",
  in_progress: "In progress",
  parked: "Parked",
  done: "Done",
  archived: "Archived",
};

export const planErrorTexts: Readonly<Record<string, string>> = {
  planner_unconfigured: "The planner LLM isn't configured (set PLANNER_BASE_URL on the server).",
  already_planned: "This goal already has tasks — it won't re-plan.",
  no_roster: "No teammates to route work to. Add agents first.",
  plan_generation_failed: "The planner couldn't produce a valid plan. Try rephrasing the goal.",
  empty_plan: "The planner returned an empty plan. Add more detail to the goal.",
  cyclic_plan: "The generated plan had a dependency cycle. Try again.",
};

/** A missing planning mode counts as "auto": the server plans new goals by itself. */
export function isAutoPlan(autoPlan: unknown): boolean {
  return autoPlan === undefined || autoPlan === null || autoPlan === "auto";
}

/** What a goal card shows, derived from the goal, the planning mode and the viewer. */
export interface GoalView {
  total: number;
  done: number;
  /** Per cent of the goal's tasks that are done. */
  doneShare: number;
  unplanned: boolean;
  planFailed: boolean;
  showPlan: boolean;
  autoPlanning: boolean;
}

export function goalView(goal: Goal, autoPlan: boolean, spectator: boolean): GoalView {
  const total = goal.taskCounts?.total ?? 0;
  const done = goal.taskCounts?.done ?? 0;
  const unplanned = total === 0 && goal.status !== "planning";
  const planFailed = unplanned && (goal.lastPlanError ?? "") !== "";
  return {
    total,
    done,
    doneShare: total === 0 ? 0 : Math.round((done / total) * 100),
    unplanned,
    planFailed,
    showPlan: !spectator && unplanned && (!autoPlan || planFailed),
    autoPlanning: unplanned && autoPlan && !planFailed,
  };
}

export function goalStateLabel(status: string): string {
  return Object.hasOwn(goalStates, status) ? goalStates[status]! : status;
}

/** The meta line's parts in order; the plan failure is apart, since it shows in red. */
export function goalMeta(goal: Goal, parent: Goal | undefined, view: GoalView): { text: string; failure: string | null } {
  const parts: string[] = [];
  if (parent) parts.push(`${parent.kind === "project" ? "in project" : "under"} “${parent.title}” ·`);
  parts.push(goalStateLabel(goal.status));
  if (goal.status === "parked") parts.push("· no task movement for two weeks — the team has stopped working on it");
  if (view.total > 0) parts.push(`· ${view.done}/${view.total} tasks done`);
  if (view.autoPlanning) parts.push("· auto-planning…");
  return { text: parts.join(" "), failure: view.planFailed ? `· couldn't plan (${goal.lastPlanError ?? ""})` : null };
}

/** The sentence for a failed plan request: the planner's own for its codes, else the general one. */
export function planFailureText(error: unknown): string {
  const code = isApiError(error) ? (error.body as { error?: unknown } | null)?.error : undefined;
  if (typeof code === "string" && Object.hasOwn(planErrorTexts, code)) return planErrorTexts[code]!;
  return errorText(error);
}

export function isActive(goal: Goal): boolean {
  return goal.status !== "archived";
}

/** The parent choice: active projects first, then active goals that are not projects. */
export function parentChoices(goals: readonly Goal[]): { value: string; label: string }[] {
  const active = goals.filter(isActive);
  return [
    ...active.filter((goal) => goal.kind === "project").map((goal) => ({ value: goal.id, label: `◇ Project: ${goal.title}` })),
    ...active.filter((goal) => goal.kind !== "project").map((goal) => ({ value: goal.id, label: `Goal: ${goal.title}` })),
  ];
}

/** The body of a new goal: trimmed texts, detail and parent only when given. */
export function newGoalBody(form: { title: string; detail: string; kind: "goal" | "project"; parentId: string }) {
  const detail = form.detail.trim();
  return {
    title: form.title.trim(),
    ...(detail === "" ? {} : { bodyMd: detail }),
    kind: form.kind,
    ...(form.kind === "goal" && form.parentId !== "" ? { parentGoalId: form.parentId } : {}),
  };
}

/** A goal's tasks ordered by their status id as text, keeping the list's order within one status. */
export function byStatusText<T extends { status: string }>(tasks: readonly T[]): T[] {
  return [...tasks].sort((a, b) => (a.status < b.status ? -1 : a.status > b.status ? 1 : 0));
}
