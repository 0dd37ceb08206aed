import type { ReactNode } from "react";
import "./platform.css";

/** A platform section's head: the title, a muted description and an optional action at the right. */
export function PageHeader({ title, description, action }: { title: string; description: string; action?: ReactNode }) {
  return (
    <div className="auto-section-head page-header">
      <div>
        <h2>{title}</h2>
        <p>{description}</p>
      </div>
      {action}
    </div>
  );
}
