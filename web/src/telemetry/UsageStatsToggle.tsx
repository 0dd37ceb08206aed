import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { useUsageConsent } from "./useUsageConsent.ts";
import "./usageStats.css";

interface UsageStatsToggleProps {
  /** Tighter spacing and left-aligned text, for the sign-in panel. */
  compact?: boolean;
  locale?: Locale;
}

/** The usage-statistics consent checkbox. */
export function UsageStatsToggle({ compact = false, locale = currentLocale() }: UsageStatsToggleProps) {
  const [consented, setConsented] = useUsageConsent();
  return (
    <label className={compact ? "usage-stats compact" : "usage-stats"}>
      <input
        type="checkbox"
        data-testid="usage-stats-toggle"
        checked={consented}
        onChange={(event) => setConsented(event.target.checked)}
      />
      <span className="usage-stats-text">
        <span className="usage-stats-title">{translate(locale, "stats.label")}</span>
        <span className="usage-stats-hint">{translate(locale, "stats.hint")}</span>
      </span>
    </label>
  );
}
