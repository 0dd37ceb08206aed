import { useServerDraft, type SaveOutcome } from "../state/index.ts";
import { failureText, isImeComposing } from "../ui/index.ts";
import type { Task } from "./task.ts";
import { descriptionToSend, titleToSend } from "./taskEdits.ts";
import { AgentText } from "./AgentText.tsx";
import type { TaskActions, TaskField } from "./useTaskActions.ts";
import "./taskModal.css";

/**
 * A text field of the task, saved when it is left after an edit: a draft that follows the stored
 * text except while the member edits it or its save runs. Leaving it with nothing to send drops
 * the edits; a failed save is reported by an alert named after the field and keeps the typed
 * text. The owner keys the fields by task id, so another task starts with fresh drafts.
 */
function useTextField(stored: string, field: string, actions: TaskActions, body: (text: string) => TaskField) {
  const draft = useServerDraft(stored, { run: (text: string) => actions.update.run(body(text)) });
  const reportFailure = (outcome: SaveOutcome<unknown>) => {
    if (outcome.status === "failed") window.alert(failureText(field, outcome.error));
  };
  return {
    draft,
    leave: (toSend: string | null) => {
      if (!draft.touched) return;
      if (toSend === null) draft.discard();
      else void draft.submit().then(reportFailure);
    },
  };
}

export interface TaskTextFieldsProps {
  task: Task;
  spectator: boolean;
  actions: TaskActions;
}

/** The task's title and description: read-only for spectators, edited in place otherwise. */
export function TaskTextFields({ task, spectator, actions }: TaskTextFieldsProps) {
  const title = useTextField(task.title, "Title", actions, (text) => ({ title: text.trim() }));
  const body = useTextField(task.bodyMd ?? "", "Description", actions, (text) => ({ bodyMd: text }));

  if (spectator) {
    return (
      <>
        <h2 className="tm-title">
          <AgentText text={task.title} />
        </h2>
        {task.bodyMd ? (
          <div className="tm-body">
            <AgentText text={task.bodyMd} />
          </div>
        ) : null}
      </>
    );
  }
  return (
    <>
      <input
        className="tm-title"
        aria-label="Title"
        value={title.draft.value}
        onChange={(event) => title.draft.edit(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter" && !isImeComposing(event.nativeEvent)) event.currentTarget.blur();
        }}
        onBlur={() => title.leave(titleToSend(title.draft.value, task.title))}
      />
      <textarea
        className="tm-body"
        aria-label="Description"
        rows={3}
        placeholder="Add a description…"
        value={body.draft.value}
        onChange={(event) => body.draft.edit(event.target.value)}
        onBlur={() => body.leave(descriptionToSend(body.draft.value, task.bodyMd))}
      />
    </>
  );
}
