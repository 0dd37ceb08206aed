import { Pin } from "lucide-react";
import { memo, useState } from "react";
import { isHiddenAsBlocked, type ReportTarget } from "../moderation/index.ts";
import { StatusEmoji, useClientDeps, useToday, type Message, type StatusFields } from "../state/index.ts";
import { Avatar, Button, errorText, failureText, formatMessageTime, MemberHoverCard } from "../ui/index.ts";
import { AttachmentList } from "./AttachmentList.tsx";
import { attachmentsOf } from "./attachments.ts";
import { MessageBody } from "./MessageBody.tsx";
import { messageEditDraftStore } from "./messageEditDrafts.ts";
import { deleteMessage, editMessage } from "./messageCalls.ts";
import { HoverBar } from "./HoverBar.tsx";
import { MessageEditor } from "./MessageEditor.tsx";
import { authorName, hoverActions, isOwnMessage, isUnconfirmed, messageTime, replyChipText, type RowMember } from "./messageRules.ts";
import { Reactions } from "./Reactions.tsx";
import { useRowEnvironment } from "./rowEnvironment.tsx";
import "./messages.css";

export interface MessageRowProps {
  msg: Message;
  grouped: boolean;
  meMemberId: string | null;
  onReact: (emoji: string) => void;
  /** Absent when pinning is not offered. */
  onTogglePin?: (() => void) | undefined;
  /** Absent when marking unread is not offered. */
  onMarkUnread?: (() => void) | undefined;
  onOpenThread: (messageId: string) => void;
  inThread: boolean;
  canModerate: boolean;
  spectator: boolean;
  /** Hovered or focused: the row shows its hover bar. */
  active: boolean;
  /** An edit of the message is under way (its draft is the page's, so it outlives the row). */
  editing: boolean;
  /** Opens the report dialog, which the list holds. */
  onReport: (target: ReportTarget) => void;
}

const DELETE_QUESTION = "Delete this message?";

/** One message: author, time, body, attachments, reactions, thread chip and the hover bar. */
export const MessageRow = memo(function MessageRow(props: MessageRowProps) {
  const { msg, grouped, meMemberId, inThread, spectator, editing } = props;
  const { api } = useClientDeps();
  const { directory, openDetails, blocked, moderationAvailable, render } = useRowEnvironment();
  const [revealed, setRevealed] = useState(false);
  const today = useToday();

  if (isHiddenAsBlocked(msg.memberId, blocked, meMemberId, revealed)) {
    return (
      <div className="msg continued blocked-msg">
        <div className="msg-gutter" />
        <div className="msg-main">
          <span className="blocked-note">Message from a blocked person</span> <Button onClick={() => setRevealed(true)}>Show</Button>
        </div>
      </div>
    );
  }

  const member = directory[msg.memberId] as (RowMember & StatusFields) | undefined;
  const name = authorName(msg.memberId, directory, meMemberId);
  const agent = member?.kind === "agent";
  const own = isOwnMessage(msg, meMemberId);
  const unconfirmed = isUnconfirmed(msg);
  const pinned = Boolean(msg.pinnedAt);
  const files = attachmentsOf(msg.attachmentsJson);
  const actions = hoverActions({
    own,
    unconfirmed,
    editing,
    spectator,
    inThread,
    canModerate: props.canModerate,
    moderationAvailable,
    markUnreadOffered: props.onMarkUnread !== undefined,
    pinOffered: props.onTogglePin !== undefined,
  });
  const time = messageTime(msg, (ts) => formatMessageTime(ts, new Date(today)));
  // An unconfirmed row's author is "me": its profile is the user's own.
  const profileId = own && meMemberId !== null ? meMemberId : msg.memberId;
  const openProfile = () => openDetails(profileId);
  const saveEdit = async (text: string): Promise<string | null> => {
    if (text !== msg.bodyMd) {
      const result = await editMessage(api, msg.id, text);
      if (!result.ok) return errorText(result.error);
    }
    return null;
  };
  const remove = async () => {
    if (!window.confirm(DELETE_QUESTION)) return;
    const result = await deleteMessage(api, msg.id);
    if (!result.ok) window.alert(failureText("Delete", result.error));
  };
  const pinLine = (
    <span className="msg-pinned" title="Pinned message">
      <Pin size={12} aria-hidden="true" /> pinned
    </span>
  );

  return (
    <div
      className={`msg ${grouped ? "continued" : "first"}${agent ? " agent" : ""}${unconfirmed ? " pending" : ""}`}
      data-message-id={msg.id}
    >
      {/* First in the row, so Tab from a focused row reaches its actions before its content. */}
      {props.active && (
        <HoverBar
          actions={actions}
          pinned={pinned}
          own={own}
          onReact={props.onReact}
          onReply={() => props.onOpenThread(msg.id)}
          onMarkUnread={() => props.onMarkUnread?.()}
          onTogglePin={() => props.onTogglePin?.()}
          onReport={() => props.onReport({ kind: "message", id: msg.id, label: `${name}'s message` })}
          onEdit={() => messageEditDraftStore.getState().begin(msg.id, msg.bodyMd, inThread)}
          onDelete={() => void remove()}
        />
      )}
      <div className="msg-gutter">
        {grouped ? (
          <span className="ts-mini">{time}</span>
        ) : (
          <MemberHoverCard memberId={profileId}>
            <button
              type="button"
              className="msg-avatar"
              title={`Profile · @${member?.handle || msg.memberId}`}
              aria-label={`Open ${name}'s profile`}
              onClick={openProfile}
            >
              <Avatar name={name} agent={agent} size="md" photoUrl={agent ? null : member?.avatarUrl} />
            </button>
          </MemberHoverCard>
        )}
      </div>
      <div className="msg-main">
        {!grouped && (
          <div className="msg-head">
            <MemberHoverCard memberId={profileId}>
              <button type="button" className="name" onClick={openProfile}>
                {name}
              </button>
            </MemberHoverCard>
            <StatusEmoji user={member} />
            {member?.handle && <span className="handle">@{member.handle}</span>}
            {member?.title && <span className="member-title">· {member.title}</span>}
            <span className="time">{time}</span>
            {msg.editedAt && <span className="edited">(edited)</span>}
            {pinned && pinLine}
          </div>
        )}
        {grouped && pinned && <div className="msg-pinline">{pinLine}</div>}
        {editing ? <MessageEditor messageId={msg.id} onSave={saveEdit} /> : <MessageBody bodyMd={msg.bodyMd} render={render} />}
        {files.length > 0 && <AttachmentList files={files} />}
        <Reactions
          reactions={msg.reactions}
          directory={directory}
          meMemberId={meMemberId}
          onReact={unconfirmed || spectator ? undefined : props.onReact}
        />
        {!inThread && msg.replyCount > 0 && (
          <button type="button" className="replychip" onClick={() => props.onOpenThread(msg.id)}>
            {replyChipText(msg.replyCount)}
          </button>
        )}
      </div>
    </div>
  );
});
