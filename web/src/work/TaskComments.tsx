import { useQueryClient } from "@tanstack/react-query";
import { useRef, useState } from "react";
import { apiPath } from "../api/index.ts";
import { failureText } from "../moderation/index.ts";
import { mentionedMemberIds } from "../render/index.ts";
import { shortcutHint, useKeyPlatform } from "../shell/index.ts";
import { taskQueries, useClientDeps, useUiStore } from "../state/index.ts";
import { Avatar, isImeComposing } from "../ui/index.ts";
import { uniqueById } from "./activityText.ts";
import type { MemberInfo } from "./members.ts";
import type { TaskComment as Comment } from "./task.ts";
import { TaskComment } from "./TaskComment.tsx";
import type { BusyFlag } from "./useBusyFlag.ts";
import { useMentionTextarea } from "./useMentionTextarea.ts";
import "./taskModal.css";

export interface TaskCommentsProps {
  taskId: string;
  comments: readonly Comment[];
  members: ReadonlyMap<string, MemberInfo>;
  myMemberId: string | null;
  spectator: boolean;
  busy: BusyFlag;
}

const TOOLS = ["Bold", "Italic", "Code", "Attach"];

/** A task's comment thread and, for members who may write, the composer with mention suggestions. */
export function TaskComments({ taskId, comments, members, myMemberId, spectator, busy }: TaskCommentsProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const directory = useUiStore((state) => state.directory);
  const platform = useKeyPlatform();
  const textarea = useRef<HTMLTextAreaElement>(null);
  const [open, setOpen] = useState(false);
  const [text, setText] = useState("");
  const mention = useMentionTextarea({ textarea, text, setText, excludeId: myMemberId });
  const me = myMemberId === null ? undefined : members.get(myMemberId);
  const shown = uniqueById(comments);

  const isAgentHandle = (handle: string) =>
    Object.values(directory).some((member) => member.kind === "agent" && (member.handle ?? "").toLowerCase() === handle.toLowerCase());

  const openComposer = () => {
    setOpen(true);
    setTimeout(() => textarea.current?.focus(), 0);
  };
  const close = (clear: boolean) => {
    setOpen(false);
    if (clear) setText("");
  };
  const save = async () => {
    const body = text.trim();
    if (body === "") return;
    const ran = await busy.run(async () => {
      try {
        const mentions = mentionedMemberIds(body, Object.values(directory), myMemberId);
        await api.post(apiPath`/tasks/${taskId}/comments`, { bodyMd: body, mentions });
        setText("");
      } catch (error) {
        window.alert(failureText("Comment", error));
      }
    });
    // The composer closes after a failed save too; the text stays for the next opening.
    if (ran) close(false);
  };
  const remove = (commentId: string) =>
    void api
      .del(apiPath`/tasks/${taskId}/comments/${commentId}`)
      .then(
        () => client.invalidateQueries({ queryKey: taskQueries.detail(taskId).queryKey }),
        (error: unknown) => window.alert(failureText("Delete", error)),
      );

  return (
    <section className="tm-section tm-comments">
      <header className="tm-section-head">
        <span className="tm-section-title">Comments</span>
        <span className="tm-section-count">{shown.length}</span>
      </header>
      {shown.map((comment) => (
        <TaskComment
          key={comment.id}
          comment={comment}
          members={members}
          isAgentHandle={isAgentHandle}
          own={comment.memberId === myMemberId}
          onDelete={() => remove(comment.id)}
        />
      ))}
      {!spectator && (
        <div className={open ? "tm-composer open" : "tm-composer"}>
          <div className="tm-composer-gutter">
            <Avatar size="sm" name={me?.name || me?.handle || "?"} />
          </div>
          {!open ? (
            <button type="button" className="tm-composer-prompt" onClick={openComposer}>
              Add a comment…
            </button>
          ) : (
            <div className="tm-composer-editor">
              {mention.matches.length > 0 && (
                <ul className="mention-menu" role="listbox" aria-label="Mention suggestions">
                  {mention.matches.map((entry, index) => (
                    <li
                      key={entry.memberId}
                      role="option"
                      aria-selected={index === mention.selected}
                      className={index === mention.selected ? "mention-item focus" : "mention-item"}
                      onMouseDown={(event) => {
                        event.preventDefault();
                        mention.pick(entry.handle);
                      }}
                      onMouseEnter={() => mention.setSelected(index)}
                    >
                      <span className="mi-handle">@{entry.handle}</span>
                      <span>{entry.name}</span>
                      {entry.kind === "agent" && <span className="mi-tag">agent</span>}
                    </li>
                  ))}
                </ul>
              )}
              <div className="tm-composer-toolbar">
                {TOOLS.map((tool, index) => (
                  <span key={tool} className="tm-tool-group">
                    {index === 3 && <span className="tm-tool-sep" />}
                    <button type="button" className="tm-tool" title={tool} aria-label={tool} disabled>
                      {tool[0]}
                    </button>
                  </span>
                ))}
              </div>
              <textarea
                ref={textarea}
                rows={4}
                aria-label="Comment"
                placeholder={`Write a comment. ${shortcutHint("↵", platform)} to save, Esc to cancel. @ to mention.`}
                value={text}
                onChange={(event) => mention.onChangeText(event.target.value, event.target.selectionStart)}
                onKeyDown={(event) => {
                  if (isImeComposing(event.nativeEvent)) return;
                  if (mention.handleKeyDown(event)) return;
                  if (event.key === "Enter" && (event.metaKey || event.ctrlKey)) {
                    event.preventDefault();
                    void save();
                  } else if (event.key === "Escape") {
                    event.preventDefault();
                    event.stopPropagation();
                    close(true);
                  }
                }}
              />
              <div className="tm-composer-actions">
                <button type="button" className="btn sm" onClick={() => close(true)}>
                  Cancel
                </button>
                <button type="button" className="btn primary sm" disabled={text.trim() === "" || busy.busy} onClick={() => void save()}>
                  Save
                </button>
              </div>
            </div>
          )}
        </div>
      )}
    </section>
  );
}
