import type { Locale } from "../i18n/index.ts";
import { runStateChip } from "./botRules.ts";
import "./bots.css";

export function BotStateChip({ state, locale }: { state: string; locale: Locale }) {
  const chip = runStateChip(state, locale);
  return (
    <span className={`bot-badge ${chip.tone}`} data-testid="bot-state">
      {chip.label}
    </span>
  );
}
