import { useState } from "react";
import { Popover } from "../ui/index.ts";
import { builtInStatus, statusLabel, taskStatuses, type BoardStage } from "./taskStatuses.ts";
import "./taskModal.css";

export interface StatusPickerProps {
  status: string;
  stages: readonly BoardStage[];
  spectator: boolean;
  onChoose: (status: string) => void;
}

function StatusChip({ status, stages }: { status: string; stages: readonly BoardStage[] }) {
  return (
    <>
      <span className="tm-status-dot" style={{ background: builtInStatus(status)?.dot ?? "var(--color-muted-2)" }} />
      {statusLabel(status, stages)}
    </>
  );
}

/** The status chip; members who may write choose one of the five built-in statuses from it. */
export function StatusPicker({ status, stages, spectator, onChoose }: StatusPickerProps) {
  const [open, setOpen] = useState(false);
  const chipClass = `tm-rail-status s-${status}`;
  if (spectator) {
    return (
      <span className={chipClass}>
        <StatusChip status={status} stages={stages} />
      </span>
    );
  }
  return (
    <Popover
      open={open}
      onOpenChange={setOpen}
      trigger={
        <button type="button" className={chipClass} aria-label="Status">
          <StatusChip status={status} stages={stages} />
        </button>
      }
    >
      <div className="tm-popover tm-status-popover">
        <ul className="tm-popover-list" role="listbox" aria-label="Status">
          {taskStatuses.map((option) => (
            <li key={option.id}>
              <button
                type="button"
                role="option"
                aria-selected={option.id === status}
                className={option.id === status ? "tm-popover-item tm-status-item on" : "tm-popover-item tm-status-item"}
                onClick={() => {
                  setOpen(false);
                  onChoose(option.id);
                }}
              >
                <span className="tm-status-dot" style={{ background: option.dot }} />
                {option.label}
              </button>
            </li>
          ))}
        </ul>
      </div>
    </Popover>
  );
}
