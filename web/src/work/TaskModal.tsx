import { useQuery } from "@tanstack/react-query";
import { Maximize2, Minimize2, X } from "lucide-react";
import { useState } from "react";
import { useClientDeps, useIsSpectator, useMe, useMembers, useTask } from "../state/index.ts";
import { Button, errorText, failureText, LoadFailure, LoadState, Modal } from "../ui/index.ts";
import { boardQueries } from "./boardQueries.ts";
import { memberList, memberMap } from "./members.ts";
import type { TaskDetail } from "./task.ts";
import { TaskActivityList } from "./TaskActivityList.tsx";
import { TaskComments } from "./TaskComments.tsx";
import { TaskDeliverables } from "./TaskDeliverables.tsx";
import { TaskRail } from "./TaskRail.tsx";
import { TaskSubtasks } from "./TaskSubtasks.tsx";
import { TaskTextFields } from "./TaskTextFields.tsx";
import { stagesOf } from "./taskStatuses.ts";
import { useTaskActions } from "./useTaskActions.ts";
import "./taskModal.css";

export interface TaskModalProps {
  taskId: string;
  onClose: () => void;
}

function ModalHead({
  taskId,
  maximised,
  onToggle,
  onClose,
}: {
  taskId: string;
  maximised?: boolean;
  onToggle?: () => void;
  onClose: () => void;
}) {
  return (
    <header className="task-modal-head">
      <span className="mono">{taskId}</span>
      <span className="tm-head-spacer" />
      {onToggle && (
        <Button
          variant="toolbar"
          title={maximised ? "Restore size" : "Maximize"}
          aria-label={maximised ? "Restore size" : "Maximize"}
          onClick={onToggle}
        >
          {maximised ? <Minimize2 size={14} aria-hidden="true" /> : <Maximize2 size={14} aria-hidden="true" />}
        </Button>
      )}
      <Button variant="toolbar" title="Close" aria-label="Close" onClick={onClose}>
        <X size={14} aria-hidden="true" />
      </Button>
    </header>
  );
}

/** One task in full: its fields, subtasks and links, edited in place. */
export function TaskModal({ taskId, onClose }: TaskModalProps) {
  const { api } = useClientDeps();
  const detailQuery = useTask(taskId);
  const spectator = useIsSpectator();
  const myMemberId = useMe().data?.memberId ?? null;
  const members = memberList(useMembers().data);
  const stages = stagesOf(useQuery(boardQueries.stages(api.get)).data);
  const actions = useTaskActions(taskId);
  const [maximised, setMaximised] = useState(false);
  const detail = detailQuery.data as unknown as TaskDetail | null | undefined;
  const className = maximised ? "modal task-modal task-modal--max" : "modal task-modal";

  // Escape in the comment composer closes the composer, not the modal.
  const onEscapeKeyDown = (event: KeyboardEvent) => {
    if (event.target instanceof Element && event.target.closest(".tm-composer")) event.preventDefault();
  };

  if (detail?.task === undefined) {
    // A reply that holds no task is a task this page cannot show, as an unknown one is.
    return (
      <Modal onClose={onClose} className={className} aria-label="Task">
        <ModalHead taskId={taskId} onClose={onClose} />
        <div className="task-modal-body">
          <LoadState query={detailQuery} describe={errorText} loadingText="loading…">
            <LoadFailure
              sentence={errorText("not_found")}
              retrying={detailQuery.isFetching}
              onRetry={() => void detailQuery.refetch()}
              className="muted"
            />
          </LoadState>
        </div>
      </Modal>
    );
  }

  const { task } = detail;
  const byId = memberMap(members);
  const remove = () => {
    if (!window.confirm(`Delete "${task.title}"? All subtasks, comments, and links will be removed.`)) return;
    void actions.remove.run().then((outcome) => {
      if (outcome.status === "saved") onClose();
      else if (outcome.status === "failed") window.alert(failureText("Delete", outcome.error));
    });
  };

  return (
    <Modal onClose={onClose} className={className} aria-label={task.title} onEscapeKeyDown={onEscapeKeyDown}>
      <ModalHead taskId={task.id} maximised={maximised} onToggle={() => setMaximised((on) => !on)} onClose={onClose} />
      <div className="task-modal-body">
        <div className="tm-split">
          <div className="tm-main">
            <TaskTextFields key={task.id} task={task} spectator={spectator} actions={actions} />
            <TaskDeliverables taskId={task.id} spectator={spectator} changedAt={task.updatedAt} />
            <TaskSubtasks subtasks={detail.subtasks} spectator={spectator} actions={actions} />
            <TaskComments comments={detail.comments} members={byId} myMemberId={myMemberId} spectator={spectator} actions={actions} />
            <TaskActivityList activity={detail.activity} members={byId} />
          </div>
          <TaskRail
            detail={detail}
            members={members}
            byId={byId}
            stages={stages}
            spectator={spectator}
            actions={actions}
            onDelete={remove}
          />
        </div>
      </div>
    </Modal>
  );
}
