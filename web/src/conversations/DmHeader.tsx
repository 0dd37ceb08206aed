import { Bell, BellOff } from "lucide-react";
import { StatusLine, uiStore, useMembers, useUiStore, type Conversation } from "../state/index.ts";
import { Avatar } from "../ui/index.ts";
import { toggleMute } from "./channelActions.ts";
import { useChannelActionEnv } from "./useChannelActionEnv.ts";
import "./conversations.css";

export interface DmHeaderProps {
  memberId: string;
  /** The conversation's list entry, once known. */
  entry: Conversation | undefined;
}

/** The other member of a direct conversation: who, their presence and status, and the mute bell. */
export function DmHeader({ memberId, entry }: DmHeaderProps) {
  const env = useChannelActionEnv();
  const member = useUiStore((state) => state.directory[memberId]);
  const presence = useUiStore((state) => state.presence[memberId]);
  const { data: members } = useMembers();
  const agent = member?.kind === "agent";
  const record = members?.humans.find((human) => human.memberId === memberId);
  const name = member?.name || "unknown";
  const muted = entry?.muted === true;
  const muteTitle = muted ? "Unmute conversation" : "Mute conversation";

  return (
    <header className="chan-head dm-head">
      <button
        type="button"
        className="dm-head-id"
        title={`View ${name}'s profile`}
        disabled={memberId === ""}
        onClick={() => uiStore.getState().openDetails(memberId)}
      >
        <Avatar name={name} agent={agent} size="sm" status={presence ?? (agent ? "idle" : "offline")} photoUrl={member?.avatarUrl} />
        <span className="dm-head-text">
          <span className="ch-title">{name}</span>
          <span className="ch-meta">
            {member?.handle ? `@${member.handle}` : null}
            {!agent && <StatusLine user={record} />}
          </span>
        </span>
      </button>
      <div className="ch-right">
        <button
          type="button"
          className="ch-btn"
          title={muteTitle}
          aria-label={muteTitle}
          disabled={entry === undefined}
          onClick={() => entry !== undefined && void toggleMute(env, { id: entry.id, name: entry.name }, muted)}
        >
          {muted ? <BellOff size={14} aria-hidden="true" /> : <Bell size={14} aria-hidden="true" />}
        </button>
      </div>
    </header>
  );
}
