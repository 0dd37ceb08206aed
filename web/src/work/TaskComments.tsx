import { useRef, useState } from "react";
import { mentionedMemberIds } from "../render/index.ts";
import { shortcutHint, useKeyPlatform } from "../shell/index.ts";
import { useEntryDraft, useUiStore } from "../state/index.ts";
import { Avatar, Button, failureText, isImeComposing } from "../ui/index.ts";
import { uniqueById } from "./activityText.ts";
import type { MemberInfo } from "./members.ts";
import type { TaskComment as Comment } from "./task.ts";
import { TaskComment } from "./TaskComment.tsx";
import { useMentionTextarea } from "./useMentionTextarea.ts";
import type { TaskActions } from "./useTaskActions.ts";
import "./taskModal.css";

export interface TaskCommentsProps {
  comments: readonly Comment[];
  members: ReadonlyMap<string, MemberInfo>;
  myMemberId: string | null;
  spectator: boolean;
  actions: TaskActions;
}

const TOOLS = ["Bold", "Italic", "Code", "Attach"];

/** A task's comment thread and, for members who may write, the composer with mention suggestions. */
export function TaskComments({ comments, members, myMemberId, spectator, actions }: TaskCommentsProps) {
  const directory = useUiStore((state) => state.directory);
  const platform = useKeyPlatform();
  const textarea = useRef<HTMLTextAreaElement>(null);
  const [open, setOpen] = useState(false);
  // Emptied once the comment is posted; what was typed meanwhile stays.
  const draft = useEntryDraft({
    run: (typed: string) => {
      const body = typed.trim();
      return actions.comment.run({ bodyMd: body, mentions: mentionedMemberIds(body, Object.values(directory), myMemberId) });
    },
  });
  const text = draft.value;
  const mention = useMentionTextarea({ textarea, text, setText: draft.edit, excludeId: myMemberId });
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
    if (clear) draft.discard();
  };
  const save = async () => {
    if (text.trim() === "") return;
    const outcome = await draft.submit();
    if (outcome.status === "skipped") return;
    if (outcome.status === "failed") window.alert(failureText("Comment", outcome.error));
    // The composer closes after a failed save too; the text stays for the next opening.
    close(false);
  };
  // One press, one request: a second press while the deletion runs sends nothing.
  const remove = (commentId: string) =>
    void actions.deleteComment.run(commentId).then((outcome) => {
      if (outcome.status === "failed") window.alert(failureText("Delete", outcome.error));
    });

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
          deleting={actions.deleteComment.busyWith(comment.id)}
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
                <Button onClick={() => close(true)}>Cancel</Button>
                <Button variant="primary" disabled={text.trim() === "" || actions.comment.busy} onClick={() => void save()}>
                  Save
                </Button>
              </div>
            </div>
          )}
        </div>
      )}
    </section>
  );
}
