import { ChevronDown, ChevronRight, Play, Wand2 } from "lucide-react";
import { Button } from "../ui/index.ts";
import { AgentText } from "./AgentText.tsx";
import { byStatusText, goalMeta, type Goal, type GoalView } from "./goalStates.ts";
import type { MemberInfo } from "./members.ts";
import type { Task } from "./task.ts";
import "./goals.css";

export interface GoalCardProps {
  goal: Goal;
  parent: Goal | undefined;
  view: GoalView;
  autoPlan: boolean;
  tasks: readonly Task[];
  members: ReadonlyMap<string, MemberInfo>;
  open: boolean;
  spectator: boolean;
  busy: boolean;
  planning: boolean;
  onToggle: () => void;
  onResume: () => void;
  onPlan: () => void;
  onOpenTask: (taskId: string) => void;
}

function NoTasks({ view, autoPlan }: { view: GoalView; autoPlan: boolean }) {
  let hint = "";
  if (view.unplanned) {
    hint = autoPlan && !view.planFailed ? " Auto-planning — tasks will appear shortly." : " Plan this goal to fan it out across the team.";
  }
  return <p className="goal-empty">No tasks yet.{hint}</p>;
}

/** One goal or project: its progress, its actions and, unfolded, its tasks. */
export function GoalCard(props: GoalCardProps) {
  const { goal, parent, view, autoPlan, tasks, members, open, spectator, busy, planning } = props;
  const meta = goalMeta(goal, parent, view);
  const project = goal.kind === "project";
  return (
    <article className={project ? "goal-card project" : "goal-card"} data-goal-id={goal.id}>
      <div className="goal-row">
        <button type="button" className="goal-fold" title="Expand tasks" aria-expanded={open} onClick={props.onToggle}>
          {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        </button>
        <div className="goal-main">
          <div className="goal-title">
            {project && <span className="goal-badge">Project</span>}
            <AgentText text={goal.title} />
          </div>
          <div className="goal-meta">
            {meta.text}
            {meta.failure !== null && <span className="goal-failed"> {meta.failure}</span>}
          </div>
          {view.total > 0 && (
            <div className="goal-progress" aria-label={`${view.doneShare}% done`}>
              <div className="goal-bar" style={{ width: `${view.doneShare}%` }} />
            </div>
          )}
        </div>
        <div className="goal-actions">
          {!spectator && goal.status === "parked" && (
            <Button title="Put this goal back in progress so the team picks it up again" disabled={busy} onClick={props.onResume}>
              <Play size={12} aria-hidden="true" /> Resume
            </Button>
          )}
          {view.showPlan && (
            <Button
              title={view.planFailed ? "Try planning this goal again" : "Decompose into a task tree and start it"}
              disabled={planning}
              onClick={props.onPlan}
            >
              <Wand2 size={12} aria-hidden="true" /> {planning ? "Planning…" : view.planFailed ? "Retry" : "Plan"}
            </Button>
          )}
        </div>
      </div>
      <div className={open ? "goal-expand open" : "goal-expand"} aria-hidden={!open}>
        <div className="goal-expand-inner">
          {goal.bodyMd ? (
            <p className="goal-detail">
              <AgentText text={goal.bodyMd} />
            </p>
          ) : null}
          {tasks.length === 0 ? (
            <NoTasks view={view} autoPlan={autoPlan} />
          ) : (
            <ul className="goal-tasks">
              {byStatusText(tasks).map((task) => {
                const first = task.assignees[0];
                const handle = first === undefined ? undefined : members.get(first)?.handle;
                return (
                  <li key={task.id}>
                    <button type="button" className="goal-task" tabIndex={open ? 0 : -1} onClick={() => props.onOpenTask(task.id)}>
                      <span className="goal-task-status mono">
                        {task.status}
                        {task.blockedBy.length > 0 ? " ·blocked" : ""}
                      </span>
                      <span className="goal-task-title">
                        <AgentText text={task.title} />
                      </span>
                      {first !== undefined && <span className="goal-task-who">@{handle || "unknown"}</span>}
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      </div>
    </article>
  );
}
