import type { ReactNode } from "react";

export interface StatCardProps {
  icon: ReactNode;
  label: string;
  value: ReactNode;
  sub?: string | undefined;
  tone: string;
}

const TONES = new Set(["ok", "warn", "err", "accent"]);

/** One headline figure; the tone colours its icon and label. */
export function StatCard({ icon, label, value, sub, tone }: StatCardProps) {
  return (
    <div className="ana-card" data-testid="stat-card">
      <div className={`ana-card-top tone-${TONES.has(tone) ? tone : "muted"}`}>
        {icon}
        <span>{label}</span>
      </div>
      <div className="ana-card-value">{value}</div>
      {sub !== undefined && <div className="ana-card-sub">{sub}</div>}
    </div>
  );
}
