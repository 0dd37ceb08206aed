import { Pin, Users } from "lucide-react";
import type { Conversation, ConversationDetail } from "../state/index.ts";
import { OverflowMenu, type OverflowMenuItem } from "../ui/index.ts";
import { archiveChannel, deleteChannel, toggleMute, unarchiveChannel } from "./channelActions.ts";
import { isArchived, memberCountText } from "./conversationTexts.ts";
import { useChannelActionEnv } from "./useChannelActionEnv.ts";

export interface ChannelHeaderProps {
  conversationId: string;
  detail: ConversationDetail | undefined;
  entry: Conversation | undefined;
  /** The other members' names, for a direct conversation. */
  otherNames: string;
  pinCount: number;
  admin: boolean;
  spectator: boolean;
  onOpenPins: () => void;
  onOpenMembers: () => void;
  onRename: () => void;
}

/** The channel's name, topic and actions. */
export function ChannelHeader(props: ChannelHeaderProps) {
  const { conversationId, detail, entry, otherNames, pinCount, admin, spectator } = props;
  const env = useChannelActionEnv();
  const conversation = detail?.conversation;
  const channel = { id: conversationId, name: conversation?.name ?? entry?.name };
  const muted = entry?.muted === true;
  const archived = isArchived(entry, detail);
  const memberCount = detail?.members.length ?? entry?.memberIds.length ?? 0;
  const direct = (conversation?.kind ?? entry?.kind) === "dm";

  const items: OverflowMenuItem[] = [
    { label: muted ? "Unmute channel" : "Mute channel", onSelect: () => void toggleMute(env, channel, muted) },
  ];
  if (admin) {
    items.push(
      { label: "Rename channel", onSelect: props.onRename },
      archived
        ? { label: "Unarchive channel", onSelect: () => void unarchiveChannel(env, channel) }
        : { label: "Archive channel", onSelect: () => void archiveChannel(env, channel) },
      { label: "Delete channel…", danger: true, onSelect: () => void deleteChannel(env, channel) },
    );
  }

  return (
    <header className="chan-head">
      <div className="ch-left">
        <h1 className="ch-title">
          {direct ? (
            otherNames
          ) : (
            <>
              <span className="ch-hash">#</span>
              {channel.name || "…"}
            </>
          )}
        </h1>
        {conversation?.topic ? <div className="ch-meta">{conversation.topic}</div> : null}
      </div>
      <div className="ch-right">
        {pinCount > 0 && (
          <button
            type="button"
            className="ch-btn"
            title="Pinned messages"
            aria-label={`Pinned messages (${pinCount})`}
            onClick={props.onOpenPins}
          >
            <Pin size={14} aria-hidden="true" />
            {pinCount}
          </button>
        )}
        <button type="button" className="ch-btn" onClick={props.onOpenMembers}>
          <Users size={14} aria-hidden="true" />
          {memberCountText(memberCount)}
        </button>
        {!spectator && <OverflowMenu items={items} title="Channel actions" className="ch-btn" />}
      </div>
    </header>
  );
}
