import { useEffect, useRef, useState } from "react";
import "./taskModal.css";

export interface ProgressFieldProps {
  progress: number;
  spectator: boolean;
  /** Saves the value; a rejection means it was not stored. */
  onCommit: (progress: number) => Promise<void>;
}

/**
 * The progress slider. The value follows the drag locally and is sent once,
 * when the drag (or the key press) ends, so updates cannot land out of
 * order; the blur that follows does not send it again. It returns to the
 * stored value whenever that changes, and when a save fails, so an unsaved
 * value never looks saved.
 */
export function ProgressField({ progress, spectator, onCommit }: ProgressFieldProps) {
  const [value, setValue] = useState(progress);
  const stored = useRef(progress);
  // eslint-disable-next-line react-hooks/refs -- the stored value of the latest render, for a save that fails after it changed
  stored.current = progress;
  // The value last sent, until the stored value changes or the save fails.
  const sent = useRef<number | null>(null);
  useEffect(() => {
    sent.current = null;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the slider follows each new stored value
    setValue(progress);
  }, [progress]);
  const commit = () => {
    if (value === progress || value === sent.current) return;
    sent.current = value;
    void onCommit(value).catch(() => {
      sent.current = null;
      setValue(stored.current);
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
          value={value}
          onChange={(event) => setValue(Number(event.target.value))}
          onPointerUp={commit}
          onKeyUp={commit}
          onBlur={commit}
        />
      )}
      <span className="tm-rail-progress-num">{value}%</span>
    </div>
  );
}
