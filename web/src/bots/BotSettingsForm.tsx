import { translate, type Locale } from "../i18n/index.ts";
import { listenModes, listenModeText, listenWarning, parseBudget, type ListenMode } from "./botRules.ts";
import "./bots.css";

export interface BotSettingsFormProps {
  listen: ListenMode;
  setListen: (mode: ListenMode) => void;
  budgetText: string;
  setBudgetText: (text: string) => void;
  locale: Locale;
}

/** How a bot answers and what it may spend per month. */
export function BotSettingsForm({ listen, setListen, budgetText, setBudgetText, locale }: BotSettingsFormProps) {
  const warning = listenWarning(listen, locale);
  const budgetValid = parseBudget(budgetText).ok;
  return (
    // Its own form, so that the radio group "listen" of one card is not the group of another.
    <form className="bot-settings" onSubmit={(event) => event.preventDefault()}>
      <fieldset className="option-set bot-listen">
        <legend>{translate(locale, "listen.label")}</legend>
        {listenModes.map((mode) => {
          const text = listenModeText(mode, locale);
          return (
            <label key={mode} className="bot-listen-option">
              <input
                type="radio"
                name="listen"
                value={mode}
                data-testid={`listen-${mode}`}
                checked={listen === mode}
                onChange={() => setListen(mode)}
              />
              <span>
                <span className="bot-listen-label">{text.label}</span>
                <span className="bot-listen-hint">{text.hint}</span>
              </span>
            </label>
          );
        })}
        {warning !== null && (
          <p className="bot-warning" data-testid="listen-warning">
            {warning}
          </p>
        )}
      </fieldset>
      <label className="bot-budget">
        <span>{translate(locale, "budget.label")}</span>
        <input
          data-testid="budget-input"
          placeholder={translate(locale, "budget.placeholder")}
          value={budgetText}
          onChange={(event) => setBudgetText(event.target.value)}
        />
      </label>
      {!budgetValid && (
        <p className="bot-error" role="alert">
          {translate(locale, "budget.invalid")}
        </p>
      )}
    </form>
  );
}
