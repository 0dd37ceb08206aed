import { CopyButton } from "./CopyButton.tsx";

/** A text to copy: its label, the text in monospace, and a copy button that ticks after a copy. */
export function CopyField({ label, text }: { label: string; text: string }) {
  return (
    <div className="copy-field">
      <span className="agent-field-label">{label}</span>
      <div className="copy-field-row">
        <pre className="copy-field-text">{text}</pre>
        <CopyButton text={text} className="copy-field-btn" title="Copy" aria-label={`Copy ${label}`} />
      </div>
    </div>
  );
}
