import { useQueryClient } from "@tanstack/react-query";
import { Check, X } from "lucide-react";
import { useState } from "react";
import { memberQueries, useClientDeps, useSave } from "../state/index.ts";
import { Avatar, Modal } from "../ui/index.ts";
import { failureCode } from "./orgQuery.ts";
import { managerCandidates, type OrgNodeRecord } from "./orgTree.ts";
import "./managerPicker.css";

export interface ManagerPickerProps {
  target: OrgNodeRecord;
  all: readonly OrgNodeRecord[];
  onClose: () => void;
}

/** Chooses whom a member reports to; the member and everyone below it are never offered. */
export function ManagerPicker({ target, all, onClose }: ManagerPickerProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const [filter, setFilter] = useState("");
  const candidates = managerCandidates(target, all, filter);
  const assignment = useSave({
    mutationFn: (reportsTo: string | null) => api.post("/org/assign", { memberId: target.memberId, reportsTo }),
    onSuccess: async () => {
      await client.invalidateQueries({ queryKey: memberQueries.org().queryKey });
      onClose();
    },
  });
  const busy = assignment.busy;
  const assign = (reportsTo: string | null) => assignment.run(reportsTo);

  return (
    <Modal onClose={onClose} className="manager-picker" aria-label={`Manager for ${target.name}`}>
      <header className="manager-picker-head">
        <div>
          <h2>Manager for {target.name}</h2>
          <p className="manager-picker-sub">Pick who they report to. Affects how agents reason about chain-of-command.</p>
        </div>
        <button type="button" className="agent-dialog-close" title="Close" aria-label="Close" onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <input
        className="filter-field manager-picker-filter"
        autoFocus
        placeholder="Filter members…"
        aria-label="Filter members"
        value={filter}
        onChange={(event) => setFilter(event.target.value)}
      />
      {assignment.error !== null && (
        <p className="agent-error" role="alert">
          {failureCode(assignment.error)}
        </p>
      )}
      <ul className="manager-picker-list">
        <li>
          <button
            type="button"
            className="manager-option top"
            disabled={busy || target.reportsTo === null}
            onClick={() => void assign(null)}
          >
            Top of tree (no manager)
          </button>
        </li>
        {candidates.map((candidate) => {
          const current = candidate.memberId === target.reportsTo;
          return (
            <li key={candidate.memberId}>
              <button
                type="button"
                className={current ? "manager-option current" : "manager-option"}
                disabled={busy}
                onClick={() => void assign(candidate.memberId)}
              >
                <Avatar name={candidate.name} agent={candidate.kind === "agent"} size="sm" />
                <span className="manager-option-name">{candidate.name}</span>
                <span className="manager-option-handle">@{candidate.handle}</span>
                {candidate.title && <span className="manager-option-title">{candidate.title}</span>}
                {current && <Check size={14} aria-label="Current manager" />}
              </button>
            </li>
          );
        })}
        {candidates.length === 0 && (
          <li className="manager-picker-empty">No one matches. Self and descendants are hidden to prevent cycles.</li>
        )}
      </ul>
    </Modal>
  );
}
