import { X } from "lucide-react";
import { useEntryDraft } from "../state/index.ts";
import { Button, failureText, isImeComposing } from "../ui/index.ts";
import { AgentText } from "./AgentText.tsx";
import type { TaskLink } from "./task.ts";
import type { TaskActions } from "./useTaskActions.ts";
import "./taskModal.css";

export interface TaskLinksProps {
  links: readonly TaskLink[];
  spectator: boolean;
  actions: TaskActions;
}

/** The linked tasks and, for members who may write, the input that links another by its id. */
export function TaskLinks({ links, spectator, actions }: TaskLinksProps) {
  // Emptied once the link is made; what was typed meanwhile stays.
  const text = useEntryDraft({ run: (typed: string) => actions.addLink.run(typed.trim()) });
  const link = async () => {
    if (text.value.trim() === "") return;
    const outcome = await text.submit();
    if (outcome.status === "failed") window.alert(failureText("Link", outcome.error));
  };
  return (
    <>
      {links.length === 0 && text.value === "" && <div className="tm-rail-empty">No links yet.</div>}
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
                  disabled={actions.removeLink.busyWith(entry.id)}
                  onClick={() => void actions.removeLink.run(entry.id)}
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
            value={text.value}
            onChange={(event) => text.edit(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" && !isImeComposing(event.nativeEvent)) {
                event.preventDefault();
                void link();
              }
            }}
          />
          <Button disabled={text.value.trim() === "" || actions.addLink.busy} onClick={() => void link()}>
            Link
          </Button>
        </div>
      )}
    </>
  );
}
