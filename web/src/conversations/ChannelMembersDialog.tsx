import { useQueryClient } from "@tanstack/react-query";
import { UserMinus, X } from "lucide-react";
import { useClientDeps, useMembers, useSave } from "../state/index.ts";
import { Avatar, Button, Modal } from "../ui/index.ts";
import { addableAgentRows, channelMemberRows, type ChannelMemberRow } from "./channelMemberRows.ts";
import { addChannelAgent, failureMessage, removeChannelMember } from "./dialogCalls.ts";
import "./channelDialogs.css";

export interface ChannelMembersDialogProps {
  conversationId: string;
  /** The channel's members. */
  memberIds: readonly string[];
  /** The user is an admin of the channel. */
  canRemove: boolean;
  myMemberId: string | null | undefined;
  onClose: () => void;
}

function MemberIdentity({ row }: { row: ChannelMemberRow }) {
  return (
    <>
      <Avatar name={row.name} agent={row.kind === "agent"} size="sm" photoUrl={row.avatarUrl} />
      <span className="cm-who">
        <span className="cm-name">{row.name}</span>
        <span className="cm-handle">
          @{row.handle}
          {row.title !== null && ` · ${row.title}`}
        </span>
      </span>
    </>
  );
}

/** The channel's members, with removal for channel admins and the workspace's agents to add. */
export function ChannelMembersDialog({ conversationId, memberIds, canRemove, myMemberId, onClose }: ChannelMembersDialogProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const { data: members } = useMembers();
  // One change per member at a time; the dialog shows the last one's failure.
  const change = useSave({
    mutationFn: ({ memberId, kind }: { memberId: string; kind: "add" | "remove" }) =>
      kind === "add" ? addChannelAgent(api, client, conversationId, memberId) : removeChannelMember(api, client, conversationId, memberId),
    itemOf: ({ memberId }) => memberId,
  });
  const busy = { has: change.busyWith };

  const rows = channelMemberRows(memberIds, members);
  const addable = addableAgentRows(memberIds, members);

  const remove = (memberId: string) => {
    if (window.confirm("Remove this member from the channel?")) void change.run({ memberId, kind: "remove" });
  };
  const add = (memberId: string) => void change.run({ memberId, kind: "add" });

  return (
    <Modal onClose={onClose} className="channel-members" aria-label="Channel members">
      <div className="cd-head">
        <div>
          <h2 className="cd-title">Channel members</h2>
          <p className="cd-hint">{memberIds.length} in this channel</p>
        </div>
        <button type="button" className="cd-close" title="Close" aria-label="Close" onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </div>
      {change.error !== null && (
        <p className="cd-error" role="alert">
          {failureMessage(change.error)}
        </p>
      )}
      <ul className="cm-list">
        {rows.map((row) => (
          <li key={row.memberId} className="cm-row">
            <MemberIdentity row={row} />
            {canRemove && row.memberId !== myMemberId && (
              <Button title="Remove from channel" disabled={busy.has(row.memberId)} onClick={() => remove(row.memberId)}>
                <UserMinus size={12} aria-hidden="true" /> Remove
              </Button>
            )}
          </li>
        ))}
      </ul>
      {addable.length > 0 && (
        <section className="cm-add" aria-label="Agents you can add">
          <h3 className="cm-add-title">Agents you can add</h3>
          <ul className="cm-list">
            {addable.map((row) => (
              <li key={row.memberId} className="cm-row">
                <MemberIdentity row={row} />
                <Button title="Add to channel" disabled={busy.has(row.memberId)} onClick={() => add(row.memberId)}>
                  {busy.has(row.memberId) ? "Adding…" : "Add"}
                </Button>
              </li>
            ))}
          </ul>
        </section>
      )}
    </Modal>
  );
}
