import { useServerDraft, type Save } from "../state/index.ts";
import type { TaskField } from "./useTaskActions.ts";
import "./taskModal.css";

export interface ProgressFieldProps {
  progress: number;
  spectator: boolean;
  /** The task's field update. */
  save: Save<TaskField, unknown>;
}

/**
 * The progress slider. The value follows the drag locally and is sent once, when the drag (or
 * the key press) ends, so updates cannot land out of order; the blur that follows does not send
 * it again. It follows the stored value while the slider is left alone, and returns to it when a
 * save fails, so an unsaved value never looks saved.
 */
export function ProgressField({ progress, spectator, save }: ProgressFieldProps) {
  const draft = useServerDraft(progress, { run: (value: number) => save.run({ progress: value }) });
  const commit = () => {
    if (!draft.touched || draft.value === progress) return;
    void draft.submit().then((outcome) => {
      if (outcome.status === "failed") draft.discard();
    });
  };
  return (
    <div className="tm-rail-progress">
      {!spectator && (
        <input
          type="range"
          className="tm-slider"
          aria-label="Progress"
          min={0}
          max={100}
          step={5}
          value={draft.value}
          onChange={(event) => draft.edit(Number(event.target.value))}
          onPointerUp={commit}
          onKeyUp={commit}
          onBlur={commit}
        />
      )}
      <span className="tm-rail-progress-num">{draft.value}%</span>
    </div>
  );
}
