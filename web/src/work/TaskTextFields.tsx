import { useEffect, useState } from "react";
import { failureText } from "../moderation/index.ts";
import { isImeComposing } from "../ui/index.ts";
import type { Task } from "./task.ts";
import { descriptionToSend, titleToSend } from "./taskEdits.ts";
import { AgentText } from "./AgentText.tsx";
import type { TaskActions } from "./useTaskActions.ts";
import "./taskModal.css";

interface Draft {
  text: string;
  editing: boolean;
}

/**
 * A draft that refills from the stored value whenever that changes, except
 * while the member is editing it. A failed save is reported by an alert
 * named after the field, and keeps the typed text in editing, so a refetch
 * does not wipe it. The owner keys the fields by task id, so another task
 * starts with fresh drafts.
 */
function useDraft(stored: string, field: string) {
  const [draft, setDraft] = useState<Draft>({ text: stored, editing: false });
  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- a draft not being edited follows each new stored text
    setDraft((current) => (current.editing ? current : { text: stored, editing: false }));
  }, [stored]);
  const save = async (value: string | null, send: (value: string) => Promise<void>) => {
    setDraft((current) => ({ ...current, editing: false }));
    if (value === null) return;
    try {
      await send(value);
    } catch (error) {
      setDraft((current) => ({ ...current, editing: true }));
      window.alert(failureText(field, error));
    }
  };
  return {
    draft,
    type: (text: string) => setDraft((current) => ({ ...current, text, editing: true })),
    save,
  };
}

export interface TaskTextFieldsProps {
  task: Task;
  spectator: boolean;
  actions: TaskActions;
}

/** The task's title and description: read-only for spectators, edited in place otherwise. */
export function TaskTextFields({ task, spectator, actions }: TaskTextFieldsProps) {
  const title = useDraft(task.title, "Title");
  const body = useDraft(task.bodyMd ?? "", "Description");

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
        value={title.draft.text}
        onChange={(event) => title.type(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter" && !isImeComposing(event.nativeEvent)) event.currentTarget.blur();
        }}
        onBlur={() =>
          void title.save(titleToSend(title.draft.text, task.title), (value) => actions.update({ title: value }))
        }
      />
      <textarea
        className="tm-body"
        aria-label="Description"
        rows={3}
        placeholder="Add a description…"
        value={body.draft.text}
        onChange={(event) => body.type(event.target.value)}
        onBlur={() =>
          void body.save(descriptionToSend(body.draft.text, task.bodyMd), (value) => actions.update({ bodyMd: value }))
        }
      />
    </>
  );
}
