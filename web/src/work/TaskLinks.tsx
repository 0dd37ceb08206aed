import { X } from "lucide-react";
import { useState } from "react";
import { failureText } from "../moderation/index.ts";
import { isImeComposing } from "../ui/index.ts";
import { AgentText } from "./AgentText.tsx";
import type { TaskLink } from "./task.ts";
import type { BusyFlag } from "./useBusyFlag.ts";
import type { TaskActions } from "./useTaskActions.ts";
import "./taskModal.css";

export interface TaskLinksProps {
  links: readonly TaskLink[];
  spectator: boolean;
  actions: TaskActions;
  busy: BusyFlag;
}

/** The linked tasks and, for members who may write, the input that links another by its id. */
export function TaskLinks({ links, spectator, actions, busy }: TaskLinksProps) {
  const [text, setText] = useState("");
  const link = async () => {
    const linkedTaskId = text.trim();
    if (linkedTaskId === "") return;
    await busy.run(async () => {
      try {
        await actions.addLink(linkedTaskId);
        setText("");
      } catch (error) {
        window.alert(failureText("Link", error));
      }
    });
  };
  return (
    <>
      {links.length === 0 && text === "" && <div className="tm-rail-empty">No links yet.</div>}
      {links.length > 0 && (
        <ul className="tm-link-list">
          {links.map((entry) => (
            <li key={entry.id} className="tm-link-item">
              <span className="mono">{entry.kind}</span>
              <span className="tm-link-title">
                <AgentText text={entry.linked?.title || entry.linkedTaskId} />
              </span>
              {!spectator && (
                <button
                  type="button"
                  className="tm-chip-x"
                  title="Remove link"
                  aria-label="Remove link"
                  onClick={() => void actions.removeLink(entry.id).catch(() => undefined)}
                >
                  <X size={10} aria-hidden="true" />
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
      {!spectator && (
        <div className="tm-link-add">
          <input
            className="tm-label-input"
            placeholder="task_id to link"
            aria-label="Task id to link"
            value={text}
            onChange={(event) => setText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" && !isImeComposing(event.nativeEvent)) {
                event.preventDefault();
                void link();
              }
            }}
          />
          <button type="button" className="btn sm" disabled={text.trim() === ""} onClick={() => void link()}>
            Link
          </button>
        </div>
      )}
    </>
  );
}
