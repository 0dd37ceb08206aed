import { Check, Copy } from "lucide-react";
import { useEffect, useState } from "react";

export const COPIED_MARK_MS = 1400;

/** A text to copy: its label, the text in monospace, and a copy button that ticks after a copy. */
export function CopyField({ label, text }: { label: string; text: string }) {
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MARK_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
    } catch {
      // A refused clipboard leaves the text to select by hand.
    }
  };

  return (
    <div className="copy-field">
      <span className="agent-field-label">{label}</span>
      <div className="copy-field-row">
        <pre className="copy-field-text">{text}</pre>
        <button type="button" className="copy-field-btn" title="Copy" aria-label={`Copy ${label}`} onClick={() => void copy()}>
          {copied ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
        </button>
      </div>
    </div>
  );
}
