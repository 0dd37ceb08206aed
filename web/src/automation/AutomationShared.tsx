import type { ReactNode } from "react";
import { Button, CopyButton } from "../ui/index.ts";
import "./automation.css";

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
        <Button onClick={onCancel}>Cancel</Button>
        <Button type="submit" variant="primary" disabled={busy}>
          {submitLabel}
        </Button>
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

/** A value shown in full in a monospace box, with a copy button. */
export function SecretCopyRow({ label, value }: { label: string; value: string }) {
  return (
    <div className="secret-row">
      <span className="labeled-field-label">{label}</span>
      <code className="secret-row-value">{value}</code>
      <CopyButton text={value} aria-label={`Copy ${label.toLowerCase()}`} />
    </div>
  );
}
