import { Check, Copy } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import "./automation.css";

const COPIED_MS = 1200;

/** A label in small upper-case muted letters above its control. */
export function LabeledField({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="labeled-field">
      <span className="labeled-field-label">{label}</span>
      {children}
    </label>
  );
}

/** The end of an inline form: its failure, if any, then Cancel and the submit button. */
export function FormActions(props: { message?: string; submitLabel: string; busy: boolean; onCancel: () => void }) {
  const { message = "", submitLabel, busy, onCancel } = props;
  return (
    <>
      {message !== "" && (
        <p className="auto-alert" role="alert">
          {message}
        </p>
      )}
      <div className="auto-form-actions">
        <button type="button" className="btn sm" onClick={onCancel}>
          Cancel
        </button>
        <button type="submit" className="btn primary sm" disabled={busy}>
          {submitLabel}
        </button>
      </div>
    </>
  );
}

/** A dashed box for loading and empty lists. */
export function EmptyState({ text }: { text: string }) {
  return <div className="empty-state">{text}</div>;
}

/** A number card of the analytics style. */
export function UsageStatCard({ icon, label, value }: { icon: ReactNode; label: string; value: ReactNode }) {
  return (
    <div className="ana-card">
      <div className="ana-card-label">
        {icon}
        <span>{label}</span>
      </div>
      <div className="ana-card-value">{value}</div>
    </div>
  );
}

/** Puts a text on the clipboard; `copied` is true for a moment after it succeeded. */
export function useCopy(): [boolean, (text: string) => void] {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = (text: string) => {
    void navigator.clipboard.writeText(text).then(
      () => {
        setCopied(true);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => setCopied(false), COPIED_MS);
      },
      // A refused clipboard leaves the text to select by hand.
      () => undefined,
    );
  };
  return [copied, copy];
}

/** A value shown in full in a monospace box, with a copy button. */
export function SecretCopyRow({ label, value }: { label: string; value: string }) {
  const [copied, copy] = useCopy();
  return (
    <div className="secret-row">
      <span className="labeled-field-label">{label}</span>
      <code className="secret-row-value">{value}</code>
      <button type="button" className="btn sm" aria-label={`Copy ${label.toLowerCase()}`} onClick={() => copy(value)}>
        {copied ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
      </button>
    </div>
  );
}
