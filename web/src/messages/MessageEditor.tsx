import { useEffect, useRef, type MouseEvent } from "react";
import { Button } from "../ui/index.ts";
import { messageEditDraftStore } from "./messageEditDrafts.ts";
import { useMessageEditDraft } from "./useMessageEditDrafts.ts";
import "./messages.css";

export interface MessageEditorProps {
  messageId: string;
  /** Resolves with an error sentence when saving failed, null once saved. */
  onSave: (text: string) => Promise<string | null>;
}

/** The in-place editor of a message, over its edit draft: a failed save keeps the text and says why. */
export function MessageEditor({ messageId, onSave }: MessageEditorProps) {
  const draft = useMessageEditDraft(messageId);
  const frame = useRef<HTMLDivElement>(null);
  const { setText, setSaving, setError, shown, end } = messageEditDraftStore.getState();
  useEffect(() => shown(messageId), [shown, messageId]);
  if (draft === undefined) return null;
  // Pressed by key (a click without a pointer's count) in an editor that holds the focus.
  const byKeyHere = (event: MouseEvent) => event.detail === 0 && frame.current?.contains(document.activeElement) === true;
  // An editor closed by key gives the focus to its row, not to the page (where the disabled buttons
  // of a save under way may have dropped it meanwhile).
  const finish = (byKey: boolean) => {
    const focus = document.activeElement;
    if (byKey && (focus === document.body || frame.current?.contains(focus) === true)) {
      frame.current?.closest<HTMLElement>(".ml-row")?.focus({ preventScroll: true });
    }
    end(messageId);
  };
  const save = async (byKey: boolean) => {
    setSaving(messageId, true);
    const failure = await onSave(draft.text);
    setSaving(messageId, false);
    if (failure === null) finish(byKey);
    else setError(messageId, failure);
  };
  return (
    <div className="msg-edit" ref={frame}>
      <textarea
        className="msg-edit-text"
        rows={3}
        value={draft.text}
        aria-label="Edit message"
        autoFocus={draft.fresh}
        onChange={(event) => setText(messageId, event.target.value)}
      />
      {draft.error !== null && (
        <div className="msg-edit-error" role="alert">
          {draft.error}
        </div>
      )}
      <div className="msg-edit-actions">
        <Button variant="primary" disabled={draft.saving} onClick={(event) => void save(byKeyHere(event))}>
          Save
        </Button>
        <Button disabled={draft.saving} onClick={(event) => finish(byKeyHere(event))}>
          Cancel
        </Button>
      </div>
    </div>
  );
}
