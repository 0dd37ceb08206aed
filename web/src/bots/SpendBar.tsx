import type { Locale } from "../i18n/index.ts";
import { spendBarPercent, spendLevel } from "./botRules.ts";
import "./bots.css";

/** The month's estimated spend, with a bar against the budget when there is one. */
export function SpendBar({ spent, budget, locale }: { spent: number; budget: number | null; locale: Locale }) {
  const spend = spendLevel(spent, budget, locale);
  return (
    <div className="bot-spend" data-testid="bot-spend">
      <span>{spend.text}</span>
      {spend.ratio !== null && (
        <div className="spend-track">
          <div className={`spend-bar ${spend.level}`} style={{ width: `${spendBarPercent(spend.ratio)}%` }} />
        </div>
      )}
    </div>
  );
}
