import { X } from "lucide-react";
import { useState, type ReactNode } from "react";
import { failureText } from "../moderation/index.ts";
import { isImeComposing } from "../ui/index.ts";
import { AssigneeField } from "./AssigneeField.tsx";
import { createdText, dueAtForDay, dueDay, dueLongText } from "./dueDates.ts";
import type { MemberInfo } from "./members.ts";
import { ProgressField } from "./ProgressField.tsx";
import { StatusPicker } from "./StatusPicker.tsx";
import type { TaskDetail } from "./task.ts";
import { labelsWithAdded } from "./taskEdits.ts";
import { TaskLinks } from "./TaskLinks.tsx";
import type { BoardStage } from "./taskStatuses.ts";
import type { BusyFlag } from "./useBusyFlag.ts";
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
  busy: BusyFlag;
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

// Changes of these fields fail silently: the controls keep showing the stored values.
const quietly = (call: Promise<void>) => void call.catch(() => undefined);

/** The modal's right-hand rail: status, verification, people, labels, dates, progress and links. */
export function TaskRail({ detail, members, byId, stages, spectator, actions, busy, onDelete }: TaskRailProps) {
  const { task } = detail;
  const [label, setLabel] = useState("");
  return (
    <aside className="tm-rail">
      <Field label="Status">
        <div className="tm-rail-status-wrap">
          <StatusPicker
            status={task.status}
            stages={stages}
            spectator={spectator}
            onChoose={(status) => quietly(actions.update({ status }))}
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
          onAssign={(memberId) => quietly(actions.assign(memberId))}
          onUnassign={(memberId) => quietly(actions.unassign(memberId))}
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
                  onClick={() => quietly(actions.setLabels(task.labels.filter((other) => other !== entry)))}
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
            value={label}
            onChange={(event) => setLabel(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== "Enter" || isImeComposing(event.nativeEvent)) return;
              event.preventDefault();
              const labels = labelsWithAdded(task.labels, label);
              if (labels === null) return;
              // The typed label stays until it is stored, so a failure loses nothing; what was
              // typed while it saved stays too.
              const sent = label;
              actions.setLabels(labels).then(
                () => setLabel((current) => (current === sent ? "" : current)),
                (error: unknown) => window.alert(failureText("Label", error)),
              );
            }}
          />
        )}
      </Field>
      <Field label="Due date">
        {spectator ? (
          <span>{dueLongText(task.dueAt)}</span>
        ) : (
          <input
            type="date"
            className="tm-date"
            aria-label="Due date"
            value={dueDay(task.dueAt)}
            onChange={(event) => quietly(actions.update({ dueAt: dueAtForDay(event.target.value) }))}
          />
        )}
      </Field>
      <Field label="Progress">
        <ProgressField
          key={task.id}
          progress={task.progress}
          spectator={spectator}
          onCommit={(progress) => actions.update({ progress })}
        />
      </Field>
      <Field label="Linked tasks">
        <TaskLinks links={detail.links} spectator={spectator} actions={actions} busy={busy} />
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
