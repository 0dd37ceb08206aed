import { Plus, X } from "lucide-react";
import { useState } from "react";
import { Avatar, Popover } from "../ui/index.ts";
import type { MemberInfo } from "./members.ts";
import { assigneeCandidates } from "./taskEdits.ts";
import "./taskModal.css";

export interface AssigneeFieldProps {
  assignees: readonly string[];
  members: readonly MemberInfo[];
  byId: ReadonlyMap<string, MemberInfo>;
  spectator: boolean;
  onAssign: (memberId: string) => void;
  onUnassign: (memberId: string) => void;
}

/** The assignee chips and the picker that adds one. */
export function AssigneeField({ assignees, members, byId, spectator, onAssign, onUnassign }: AssigneeFieldProps) {
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState("");
  const candidates = assigneeCandidates(members, assignees, filter);
  return (
    <div className="tm-av-row">
      {assignees.map((memberId) => {
        const member = byId.get(memberId);
        return (
          <span key={memberId} className="tm-chip">
            <Avatar size="sm" name={member?.name || member?.handle || "?"} agent={member?.kind === "agent"} />
            <span className="tm-chip-label">{member?.handle || memberId.slice(0, 8)}</span>
            {!spectator && (
              <button
                type="button"
                className="tm-chip-x"
                title="Unassign"
                aria-label={`Unassign ${member?.handle || memberId}`}
                onClick={() => onUnassign(memberId)}
              >
                <X size={10} aria-hidden="true" />
              </button>
            )}
          </span>
        );
      })}
      {!spectator && (
        <Popover
          open={open}
          onOpenChange={(next) => {
            setOpen(next);
            if (!next) setFilter("");
          }}
          trigger={
            <button type="button" className="tm-chip tm-add-chip" aria-label="Add assignee">
              <Plus size={10} aria-hidden="true" /> add
            </button>
          }
        >
          <div className="tm-popover">
            <input
              className="tm-popover-input"
              placeholder="Filter…"
              aria-label="Filter members"
              autoFocus
              value={filter}
              onChange={(event) => setFilter(event.target.value)}
            />
            {candidates.length === 0 ? (
              <div className="tm-popover-empty">no matches</div>
            ) : (
              <ul className="tm-popover-list">
                {candidates.map((member) => (
                  <li key={member.memberId}>
                    <button
                      type="button"
                      className="tm-popover-item"
                      onClick={() => {
                        setOpen(false);
                        setFilter("");
                        onAssign(member.memberId);
                      }}
                    >
                      <Avatar size="sm" name={member.name || member.handle} agent={member.kind === "agent"} />
                      <span>{member.name}</span>
                      <span className="muted">@{member.handle}</span>
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </div>
        </Popover>
      )}
    </div>
  );
}
