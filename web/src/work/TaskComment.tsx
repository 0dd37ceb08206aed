import { X } from "lucide-react";
import { AttachmentList, attachmentsOf } from "../messages/index.ts";
import { renderMarkdown } from "../render/index.ts";
import { Avatar } from "../ui/index.ts";
import { clockTime } from "./activityText.ts";
import type { MemberInfo } from "./members.ts";
import type { TaskComment as Comment } from "./task.ts";
import "./taskModal.css";

export interface TaskCommentProps {
  comment: Comment;
  members: ReadonlyMap<string, MemberInfo>;
  isAgentHandle: (handle: string) => boolean;
  own: boolean;
  /** Its deletion is under way: the button sends nothing more. */
  deleting: boolean;
  onDelete: () => void;
}

/** One comment of a task's thread. */
export function TaskComment({ comment, members, isAgentHandle, own, deleting, onDelete }: TaskCommentProps) {
  const author = members.get(comment.memberId);
  const files = attachmentsOf(comment.attachmentsJson);
  const time = Date.parse(comment.ts);
  return (
    <div className="tm-comment-msg" data-comment-id={comment.id}>
      <div className="tm-comment-gutter">
        <Avatar size="sm" name={author?.name || author?.handle || "?"} agent={author?.kind === "agent"} />
      </div>
      <div className="tm-comment-body">
        <div className="msg-head">
          <span className="name">{author?.name || comment.memberId.slice(0, 8)}</span>
          {author?.handle && <span className="handle">@{author.handle}</span>}
          <span className="time" title={Number.isNaN(time) ? undefined : new Date(time).toLocaleString()}>
            {clockTime(comment.ts)}
          </span>
          {own && (
            <button type="button" className="tm-chip-x" title="Delete" aria-label="Delete comment" disabled={deleting} onClick={onDelete}>
              <X size={10} aria-hidden="true" />
            </button>
          )}
        </div>
        {comment.bodyMd !== "" && (
          <div className="msg-body" dangerouslySetInnerHTML={{ __html: renderMarkdown(comment.bodyMd, isAgentHandle) }} />
        )}
        {files.length > 0 && <AttachmentList files={files} />}
      </div>
    </div>
  );
}
