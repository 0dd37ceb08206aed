import { X } from "lucide-react";
import type { ReactNode } from "react";
import { useEntryDraft } from "../state/index.ts";
import { failureText, isImeComposing } from "../ui/index.ts";
import { AssigneeField } from "./AssigneeField.tsx";
import { DueDateField } from "./DueDateField.tsx";
import { createdText, dueLongText } from "./dueDates.ts";
import type { MemberInfo } from "./members.ts";
import { ProgressField } from "./ProgressField.tsx";
import { StatusPicker } from "./StatusPicker.tsx";
import type { TaskDetail } from "./task.ts";
import { TaskLinks } from "./TaskLinks.tsx";
import type { BoardStage } from "./taskStatuses.ts";
import type { TaskActions } from "./useTaskActions.ts";
import { VerificationBadge } from "./VerificationBadge.tsx";
import "./board.css";
import "./taskModal.css";

export interface TaskRailProps {
  detail: TaskDetail;
  members: readonly MemberInfo[];
  byId: ReadonlyMap<string, MemberInfo>;
  stages: readonly BoardStage[];
  spectator: boolean;
  actions: TaskActions;
  onDelete: () => void;
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="tm-rail-field">
      <div className="tm-rail-label">{label}</div>
      {children}
    </div>
  );
}

/**
 * The modal's right-hand rail: status, verification, people, labels, dates, progress and links.
 * Changes of the status, the people, the due date and removals fail silently: the controls keep
 * showing the stored values.
 */
export function TaskRail({ detail, members, byId, stages, spectator, actions, onDelete }: TaskRailProps) {
  const { task } = detail;
  // Emptied once the label is stored; what was typed meanwhile stays.
  const label = useEntryDraft({ run: (typed: string) => actions.labels.run({ add: typed.trim() }) });
  const addLabel = async () => {
    if (label.value.trim() === "") return;
    const outcome = await label.submit();
    if (outcome.status === "failed") window.alert(failureText("Label", outcome.error));
  };
  return (
    <aside className="tm-rail">
      <Field label="Status">
        <div className="tm-rail-status-wrap">
          <StatusPicker
            status={task.status}
            stages={stages}
            spectator={spectator}
            onChoose={(status) => void actions.update.run({ status })}
          />
        </div>
      </Field>
      {task.verification && (
        <Field label="Verification">
          <VerificationBadge verification={task.verification} size="rail" />
          {!spectator && task.verification.rationale && <p className="tm-verify-why">{task.verification.rationale}</p>}
        </Field>
      )}
      <Field label="Assignees">
        <AssigneeField
          assignees={task.assignees}
          members={members}
          byId={byId}
          spectator={spectator}
          onAssign={(memberId) => void actions.assign.run(memberId)}
          onUnassign={(memberId) => void actions.unassign.run(memberId)}
        />
      </Field>
      <Field label="Labels">
        <div className="tm-av-row">
          {task.labels.map((entry) => (
            <span key={entry} className="kc-label">
              {entry}
              {!spectator && (
                <button
                  type="button"
                  className="tm-chip-x"
                  title="Remove label"
                  aria-label={`Remove label ${entry}`}
                  onClick={() => void actions.labels.run({ remove: entry })}
                >
                  <X size={10} aria-hidden="true" />
                </button>
              )}
            </span>
          ))}
        </div>
        {!spectator && (
          <input
            className="tm-label-input"
            placeholder="+ label"
            aria-label="New label"
            value={label.value}
            onChange={(event) => label.edit(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== "Enter" || isImeComposing(event.nativeEvent)) return;
              event.preventDefault();
              void addLabel();
            }}
          />
        )}
      </Field>
      <Field label="Due date">
        {spectator ? <span>{dueLongText(task.dueAt)}</span> : <DueDateField key={task.id} dueAt={task.dueAt} save={actions.update} />}
      </Field>
      <Field label="Progress">
        <ProgressField key={task.id} progress={task.progress} spectator={spectator} save={actions.update} />
      </Field>
      <Field label="Linked tasks">
        <TaskLinks links={detail.links} spectator={spectator} actions={actions} />
      </Field>
      <Field label="Created">
        <div className="tm-rail-meta">{createdText(task.createdAt)}</div>
        {!spectator && (
          <button type="button" className="tm-delete-btn" title="Delete task" onClick={onDelete}>
            Delete task
          </button>
        )}
      </Field>
    </aside>
  );
}
