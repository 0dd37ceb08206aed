import { Link2, ListChecks, Lock, MessageSquare } from "lucide-react";
import { memo, type DragEvent } from "react";
import { Avatar } from "../ui/index.ts";
import { isOverdue, dueCardText } from "./dueDates.ts";
import type { MemberInfo } from "./members.ts";
import type { Task } from "./task.ts";
import { AgentText } from "./AgentText.tsx";
import { VerificationBadge } from "./VerificationBadge.tsx";
import "./board.css";

export interface BoardCardProps {
  task: Task;
  members: ReadonlyMap<string, MemberInfo>;
  draggable: boolean;
  dragging: boolean;
  fresh: boolean;
  now: number;
  onOpen: (taskId: string) => void;
  onDragStart: (taskId: string) => void;
  onDragEnd: () => void;
  onDropOn: (task: Task, columnId: string) => void;
}

function Counter({ count, title, icon }: { count: number; title: string; icon: typeof Link2 }) {
  if (count <= 0) return null;
  const Icon = icon;
  return (
    <span className="kc-meta" title={title}>
      <Icon size={11} aria-hidden="true" />
      {count}
    </span>
  );
}

/** One task on the board; drawn again only when its own props change. */
export const BoardCard = memo(function BoardCard({
  task,
  members,
  draggable,
  dragging,
  fresh,
  now,
  onOpen,
  onDragStart,
  onDragEnd,
  onDropOn,
}: BoardCardProps) {
  const classes = ["kcard", dragging ? "dragging" : null, fresh ? "fresh" : null].filter(Boolean).join(" ");
  const due = dueCardText(task.dueAt);
  const blocked = task.blockedBy.length;
  return (
    <div
      className={classes}
      title={task.id}
      data-task-id={task.id}
      role="button"
      tabIndex={0}
      draggable={draggable}
      onClick={() => onOpen(task.id)}
      onKeyDown={(event) => {
        if (event.key === "Enter") onOpen(task.id);
      }}
      onDragStart={(event: DragEvent) => {
        event.dataTransfer.effectAllowed = "move";
        event.dataTransfer.setData("text/plain", task.id);
        onDragStart(task.id);
      }}
      onDragEnd={onDragEnd}
      onDragOver={(event) => event.preventDefault()}
      onDrop={(event) => {
        event.preventDefault();
        event.stopPropagation();
        onDropOn(task, task.status);
      }}
    >
      <div className="kc-title">
        <AgentText text={task.title} />
      </div>
      {blocked > 0 && (
        <span className="kc-blocked" title={`Blocked by ${blocked} unfinished task(s)`}>
          <Lock size={10} aria-hidden="true" />
          Blocked
        </span>
      )}
      <VerificationBadge verification={task.verification} />
      {task.labels.length > 0 && (
        <div className="kc-labels">
          {task.labels.map((label) => (
            <span key={label} className="kc-label">
              {label}
            </span>
          ))}
        </div>
      )}
      {task.progress > 0 && (
        <div className="kc-progress">
          <div className="kc-bar" style={{ width: `${Math.min(task.progress, 100)}%` }} />
        </div>
      )}
      <div className="kc-foot">
        <span className="kc-avs">
          {task.assignees.map((memberId) => {
            const member = members.get(memberId);
            return <Avatar key={memberId} size="sm" name={member?.name || member?.handle || "?"} agent={member?.kind === "agent"} />;
          })}
        </span>
        {due !== "" && (
          <>
            <span className="kc-sep" />
            <span className={isOverdue(task.dueAt, task.status, now) ? "kc-due overdue" : "kc-due"}>{due}</span>
          </>
        )}
        <Counter count={task.subtaskCount} title="Subtasks" icon={ListChecks} />
        <Counter count={task.commentCount} title="Comments" icon={MessageSquare} />
        <Counter count={task.linkCount} title="Links" icon={Link2} />
      </div>
    </div>
  );
});
