import { Flag, MailOpen, MessageSquare, Pencil, Pin, PinOff, Trash2 } from "lucide-react";
import { quickReactions, type HoverAction } from "./messageRules.ts";
import "./messages.css";

export interface HoverBarProps {
  actions: readonly HoverAction[];
  pinned: boolean;
  own: boolean;
  onReact: (emoji: string) => void;
  onReply: () => void;
  onMarkUnread: () => void;
  onTogglePin: () => void;
  onReport: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

const ICON = 15;

/** The row's actions while it is hovered or focused; a mouse press on it never takes the focus from the composer. */
export function HoverBar(props: HoverBarProps) {
  const { actions, pinned, own } = props;
  if (actions.length === 0) return null;
  const has = (action: HoverAction) => actions.includes(action);
  return (
    <div className="msg-hoverbar" role="toolbar" aria-label="Message actions" onMouseDown={(event) => event.preventDefault()}>
      {has("react") && (
        <>
          {quickReactions.map((emoji) => (
            <button key={emoji} type="button" className="hb-btn hb-react" title={`React ${emoji}`} onClick={() => props.onReact(emoji)}>
              {emoji}
            </button>
          ))}
          <span className="hb-sep" aria-hidden="true" />
        </>
      )}
      {has("reply") && (
        <button type="button" className="hb-btn" title="Reply in thread" aria-label="Reply in thread" onClick={props.onReply}>
          <MessageSquare size={ICON} aria-hidden="true" />
        </button>
      )}
      {has("markUnread") && (
        <button
          type="button"
          className="hb-btn"
          title="Mark unread from here"
          aria-label="Mark unread from here"
          onClick={props.onMarkUnread}
        >
          <MailOpen size={ICON} aria-hidden="true" />
        </button>
      )}
      {has("pin") && (
        <button
          type="button"
          className="hb-btn"
          title={pinned ? "Unpin from channel" : "Pin to channel"}
          aria-label={pinned ? "Unpin from channel" : "Pin to channel"}
          aria-pressed={pinned}
          onClick={props.onTogglePin}
        >
          {pinned ? <PinOff size={ICON} aria-hidden="true" /> : <Pin size={ICON} aria-hidden="true" />}
        </button>
      )}
      {has("report") && (
        <button type="button" className="hb-btn" title="Report" aria-label="Report this message" onClick={props.onReport}>
          <Flag size={ICON} aria-hidden="true" />
        </button>
      )}
      {has("edit") && (
        <button type="button" className="hb-btn" title="Edit" aria-label="Edit" onClick={props.onEdit}>
          <Pencil size={ICON} aria-hidden="true" />
        </button>
      )}
      {has("delete") && (
        <button
          type="button"
          className="hb-btn hb-danger"
          title={own ? "Delete" : "Delete (moderator)"}
          aria-label={own ? "Delete" : "Delete (moderator)"}
          onClick={props.onDelete}
        >
          <Trash2 size={ICON} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
