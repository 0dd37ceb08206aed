import { useQueryClient } from "@tanstack/react-query";
import { Target } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { apiPath } from "../api/index.ts";
import { Button, errorText } from "../ui/index.ts";
import { goalQueries, useClientDeps, useGoals, useIsSpectator, useMembers, useSave, useTasks } from "../state/index.ts";
import { GoalCard } from "./GoalCard.tsx";
import { goalView, isActive, isAutoPlan, newGoalBody, planFailureText, type Goal } from "./goalStates.ts";
import { memberList, memberMap } from "./members.ts";
import { EMPTY_GOAL_FORM, NewGoalForm, type GoalForm } from "./NewGoalForm.tsx";
import type { Task } from "./task.ts";
import "./goals.css";

const NOTICE_MS = 5000;

interface Notice {
  kind: "ok" | "err";
  text: string;
}

/** A notice that clears itself 5 s after it was set (an earlier notice's timer may clear it sooner). */
function useNotice() {
  const [notice, setNotice] = useState<Notice | null>(null);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  useEffect(() => () => timers.current.forEach(clearTimeout), []);
  const show = (next: Notice) => {
    setNotice(next);
    timers.current.push(setTimeout(() => setNotice(null), NOTICE_MS));
  };
  return [notice, show] as const;
}

function EmptyText({ autoPlan }: { autoPlan: boolean }) {
  return (
    <p className="goal-empty">
      No goals yet. A goal is an objective the team drives toward — create one and{" "}
      {autoPlan ? (
        <>
          it <b>plans itself</b>: auto-decomposed into a task tree and routed across your agents.
        </>
      ) : (
        <>
          hit <b>Plan</b> to decompose it into a task tree routed across your agents.
        </>
      )}
    </p>
  );
}

/** The route "/goals": the workspace's goals and projects, planned into tasks on the board. */
export function GoalsPage() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const goalsQuery = useGoals();
  const tasks = (useTasks().data?.tasks ?? []) as unknown as Task[];
  const members = memberMap(memberList(useMembers().data));
  const spectator = useIsSpectator();
  const navigate = useNavigate();

  const [formOpen, setFormOpen] = useState(false);
  const [form, setForm] = useState<GoalForm>(EMPTY_GOAL_FORM);
  const [unfolded, setUnfolded] = useState<ReadonlySet<string>>(new Set());
  const [notice, showNotice] = useNotice();
  // Creating and resuming go one at a time; so does planning, beside them. Failures show in the notice.
  const change = useSave({
    mutationFn: (work: () => Promise<void>) => work(),
    onError: (error) => showNotice({ kind: "err", text: errorText(error) }),
  });
  const busy = change.busy;

  const goals = (goalsQuery.data?.goals ?? []) as unknown as Goal[];
  const autoPlan = isAutoPlan(goalsQuery.data?.autoPlan);
  const active = goals.filter(isActive);
  const unfold = (goalId: string, open: boolean) =>
    setUnfolded((current) => {
      const next = new Set(current);
      if (open) next.add(goalId);
      else next.delete(goalId);
      return next;
    });
  const planning = useSave({
    mutationFn: (goal: Goal) => api.post<{ taskCount?: number; rootCount?: number } | undefined>(apiPath`/goals/${goal.id}/plan`, {}),
    onSuccess: (reply, goal) => {
      showNotice({
        kind: "ok",
        text: `Planned “${goal.title}” → ${reply?.taskCount ?? 0} tasks, ${reply?.rootCount ?? 0} started.`,
      });
      unfold(goal.id, true);
    },
    onError: (error) => showNotice({ kind: "err", text: planFailureText(error) }),
  });
  const planningId = planning.pending[0]?.id ?? null;

  const whileBusy = (work: () => Promise<void>) => change.run(work);

  const create = () => {
    if (form.title.trim() === "") return;
    void whileBusy(async () => {
      await api.post("/goals", newGoalBody(form));
      setForm(EMPTY_GOAL_FORM);
      setFormOpen(false);
    });
  };

  const resume = (goal: Goal) =>
    void whileBusy(async () => {
      await api.patch(apiPath`/goals/${goal.id}`, { status: "in_progress" });
      showNotice({ kind: "ok", text: `Resumed “${goal.title}”.` });
      await client.invalidateQueries({ queryKey: goalQueries.list().queryKey });
    });

  const plan = (goal: Goal) => planning.run(goal);

  return (
    <div className="workspace screen-page goals-page">
      <header className="chan-head">
        <div className="ch-title">
          <Target size={16} aria-hidden="true" />
          <h1>Goals</h1>
        </div>
        <div className="ch-meta">{active.length} active</div>
        {!spectator && (
          <div className="ch-right">
            <Button variant="primary" onClick={() => setFormOpen((open) => !open)}>
              New goal
            </Button>
          </div>
        )}
      </header>
      <div className="goals-body">
        {notice && (
          <div className={`goal-notice ${notice.kind}`} role={notice.kind === "err" ? "alert" : "status"}>
            {notice.text}
          </div>
        )}
        {formOpen && (
          <NewGoalForm form={form} goals={goals} busy={busy} onChange={setForm} onCreate={create} onCancel={() => setFormOpen(false)} />
        )}
        {goalsQuery.isPending ? (
          <p className="goal-empty">Loading…</p>
        ) : active.length === 0 ? (
          <EmptyText autoPlan={autoPlan} />
        ) : (
          <div className="goal-list">
            {active.map((goal) => (
              <GoalCard
                key={goal.id}
                goal={goal}
                parent={goals.find((other) => other.id === goal.parentGoalId)}
                view={goalView(goal, autoPlan, spectator)}
                autoPlan={autoPlan}
                tasks={tasks.filter((task) => task.goalId === goal.id)}
                members={members}
                open={unfolded.has(goal.id)}
                spectator={spectator}
                busy={busy}
                planning={planningId === goal.id}
                onToggle={() => unfold(goal.id, !unfolded.has(goal.id))}
                onResume={() => resume(goal)}
                onPlan={() => void plan(goal)}
                onOpenTask={(taskId) => void navigate(`/board?task=${encodeURIComponent(taskId)}`)}
              />
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
