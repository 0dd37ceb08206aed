import { useState } from "react";
import { failureText } from "../moderation/index.ts";
import { isImeComposing } from "../ui/index.ts";
import { AgentText } from "./AgentText.tsx";
import type { Task } from "./task.ts";
import { subtaskTally } from "./taskEdits.ts";
import type { TaskActions } from "./useTaskActions.ts";
import type { BusyFlag } from "./useBusyFlag.ts";
import "./taskModal.css";

export interface TaskSubtasksProps {
  subtasks: readonly Task[];
  spectator: boolean;
  actions: TaskActions;
  busy: BusyFlag;
}

/** The subtask checklist and, for members who may write, the "+ subtask" input. */
export function TaskSubtasks({ subtasks, spectator, actions, busy }: TaskSubtasksProps) {
  const [text, setText] = useState("");
  const create = async () => {
    const title = text.trim();
    if (title === "") return;
    await busy.run(async () => {
      try {
        await actions.addSubtask(title);
        setText("");
      } catch (error) {
        window.alert(failureText("Subtask", error));
      }
    });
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
                  onChange={() => void actions.tickSubtask(subtask.id, !done).catch(() => undefined)}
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
            value={text}
            onChange={(event) => setText(event.target.value)}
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
