import { useId, type ReactNode } from "react";

/**
 * A small upper-case monospace label above its control. A `group` of several buttons is named by
 * the label instead of wrapped in it, so each button keeps its own name.
 */
export function Field({ label, group = false, children }: { label: ReactNode; group?: boolean; children?: ReactNode }) {
  const labelId = useId();
  if (group) {
    return (
      <div className="agent-field" role="group" aria-labelledby={labelId}>
        <span id={labelId} className="agent-field-label">
          {label}
        </span>
        {children}
      </div>
    );
  }
  return (
    <label className="agent-field">
      <span className="agent-field-label">{label}</span>
      {children}
    </label>
  );
}
