import { useEffect, useRef } from "react";
import { Button, isImeComposing } from "../ui/index.ts";
import "./board.css";

export interface QuickAddProps {
  text: string;
  busy: boolean;
  onText: (text: string) => void;
  onAdd: () => void;
  onCancel: () => void;
}

/** The add card at the top of a column: Enter adds, Escape closes. */
export function QuickAdd({ text, busy, onText, onAdd, onCancel }: QuickAddProps) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  return (
    <div className="kcard adding">
      <input
        ref={input}
        className="kadd-input"
        placeholder="Task title…"
        aria-label="Task title"
        value={text}
        onChange={(event) => onText(event.target.value)}
        onKeyDown={(event) => {
          if (isImeComposing(event.nativeEvent)) return;
          if (event.key === "Enter") {
            event.preventDefault();
            onAdd();
          } else if (event.key === "Escape") {
            event.preventDefault();
            onCancel();
          }
        }}
      />
      <div className="kadd-actions">
        <Button onClick={onCancel}>Cancel</Button>
        <Button variant="primary" disabled={text.trim() === "" || busy} onClick={onAdd}>
          Add
        </Button>
      </div>
    </div>
  );
}
