import { useState } from "react";
import "./messages.css";

export interface MessageEditorProps {
  initial: string;
  /** Resolves with an error sentence when saving failed, null once saved. */
  onSave: (text: string) => Promise<string | null>;
  onCancel: () => void;
}

/** The in-place editor of a message: a failed save keeps the text and says why. */
export function MessageEditor({ initial, onSave, onCancel }: MessageEditorProps) {
  const [text, setText] = useState(initial);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const save = async () => {
    setSaving(true);
    const failure = await onSave(text);
    setSaving(false);
    setError(failure);
  };
  return (
    <div className="msg-edit">
      <textarea
        className="msg-edit-text"
        rows={3}
        value={text}
        aria-label="Edit message"
        autoFocus
        onChange={(event) => setText(event.target.value)}
      />
      {error !== null && (
        <div className="msg-edit-error" role="alert">
          {error}
        </div>
      )}
      <div className="msg-edit-actions">
        <button type="button" className="btn sm primary" disabled={saving} onClick={() => void save()}>
          Save
        </button>
        <button type="button" className="btn sm" disabled={saving} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
