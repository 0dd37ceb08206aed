import { useEntryDraft } from "../state/index.ts";
import { failureText, isImeComposing } from "../ui/index.ts";
import { AgentText } from "./AgentText.tsx";
import type { Task } from "./task.ts";
import { subtaskTally } from "./taskEdits.ts";
import type { TaskActions } from "./useTaskActions.ts";
import "./taskModal.css";

export interface TaskSubtasksProps {
  subtasks: readonly Task[];
  spectator: boolean;
  actions: TaskActions;
}

/** The subtask checklist and, for members who may write, the "+ subtask" input. */
export function TaskSubtasks({ subtasks, spectator, actions }: TaskSubtasksProps) {
  // Emptied once the subtask is created; what was typed meanwhile stays.
  const text = useEntryDraft({ run: (typed: string) => actions.addSubtask.run(typed.trim()) });
  const create = async () => {
    if (text.value.trim() === "") return;
    const outcome = await text.submit();
    if (outcome.status === "failed") window.alert(failureText("Subtask", outcome.error));
  };
  const tally = subtaskTally(subtasks);
  return (
    <section className="tm-section">
      <header className="tm-section-head">
        <span className="tm-section-title">Subtasks</span>
        {tally !== "" && <span className="tm-section-count">{tally}</span>}
      </header>
      <ul className="tm-sub-list">
        {subtasks.map((subtask) => {
          const done = subtask.status === "done";
          return (
            <li key={subtask.id} className="tm-sub-item">
              <label>
                <input
                  type="checkbox"
                  checked={done}
                  disabled={spectator}
                  onChange={() => void actions.tickSubtask.run({ subtaskId: subtask.id, done: !done })}
                />
                <span className={done ? "tm-sub-done" : undefined}>
                  <AgentText text={subtask.title} />
                </span>
              </label>
            </li>
          );
        })}
      </ul>
      {!spectator && (
        <div className="tm-sub-add">
          <input
            className="tm-sub-input"
            placeholder="+ subtask"
            aria-label="New subtask"
            value={text.value}
            onChange={(event) => text.edit(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" && !isImeComposing(event.nativeEvent)) {
                event.preventDefault();
                void create();
              }
            }}
          />
        </div>
      )}
    </section>
  );
}
