import { useQueryClient } from "@tanstack/react-query";
import { Bot } from "lucide-react";
import { useState } from "react";
import { localizedError } from "../auth";
import { errorCode } from "../moderation";
import { translate, type Locale } from "../i18n";
import { useClientDeps } from "../state";
import { botQueries, saveBotSettings, unlinkBot } from "./botQueries";
import { budgetFieldText, budgetPatch, budgetText, listenModeText, parseBudget, type LinkedBot, type ListenMode } from "./botRules";
import { BotSettingsForm } from "./BotSettingsForm";
import { BotStateChip } from "./BotStateChip";
import { SpendBar } from "./SpendBar";
import "./bots.css";

export interface BotCardProps {
  bot: LinkedBot;
  canUnlink: boolean;
  locale: Locale;
}

/** One linked bot: its state, how it listens, its budget and spend, and its owner's controls. */
export function BotCard({ bot, canUnlink, locale }: BotCardProps) {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  const [listen, setListen] = useState<ListenMode>(bot.listen);
  const [budget, setBudget] = useState(budgetFieldText(bot.budgetUsdMonth));
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const parsed = parseBudget(budget);

  const refresh = () => queryClient.invalidateQueries({ queryKey: botQueries.linked().queryKey });

  const save = async () => {
    if (!parsed.ok || busy) return;
    setError(null);
    setBusy(true);
    try {
      await saveBotSettings(api.patch, bot.agentId, { listen, budget: budgetPatch(parsed) });
      await refresh();
      setOpen(false);
    } catch (failure) {
      setError(localizedError(errorCode(failure), locale));
    } finally {
      setBusy(false);
    }
  };

  const unlink = async () => {
    if (!window.confirm(translate(locale, "bots.unlink.confirm"))) return;
    setError(null);
    try {
      await unlinkBot(api.del, bot.agentId);
      await refresh();
    } catch (failure) {
      setError(localizedError(errorCode(failure), locale));
    }
  };

  return (
    <li className="bot-card" data-testid={`bot-card-${bot.handle}`}>
      <div className="bot-card-head">
        <Bot size={18} aria-hidden="true" />
        <strong className="bot-name">{bot.name}</strong>
        <span className="bot-handle">@{bot.handle}</span>
        {bot.stale ? (
          <span className="bot-badge warn" data-testid="bot-stale">
            {translate(locale, "bots.stale")}
          </span>
        ) : (
          <BotStateChip state={bot.runState} locale={locale} />
        )}
        {bot.ownerIsMe && <span className="bot-owner">{translate(locale, "bots.owner.me")}</span>}
        <span className="bot-card-tools">
          {bot.ownerIsMe && (
            <button
              type="button"
              className="bot-btn"
              data-testid="bot-settings"
              aria-expanded={open}
              onClick={() => setOpen((current) => !current)}
            >
              {translate(locale, "bots.settings")}
            </button>
          )}
          {canUnlink && (
            <button type="button" className="bot-btn danger" data-testid="bot-unlink" onClick={() => void unlink()}>
              {translate(locale, "bots.unlink")}
            </button>
          )}
        </span>
      </div>
      <p className="bot-summary">
        {listenModeText(bot.listen, locale).label} · {budgetText(bot.budgetUsdMonth, locale)}
      </p>
      <SpendBar spent={bot.spentUsdMonth} budget={bot.budgetUsdMonth} locale={locale} />
      {bot.stale && (
        <p className="bot-note" data-testid="bot-stale-hint">
          {translate(locale, "bots.stale.hint")}
        </p>
      )}
      {open && (
        <div className="bot-card-settings">
          <BotSettingsForm listen={listen} setListen={setListen} budgetText={budget} setBudgetText={setBudget} locale={locale} />
          <button
            type="button"
            className="bot-btn primary"
            data-testid="bot-save"
            disabled={!parsed.ok || busy}
            onClick={() => void save()}
          >
            {translate(locale, "bots.save")}
          </button>
        </div>
      )}
      {error !== null && (
        <p className="bot-error" role="alert">
          {error}
        </p>
      )}
    </li>
  );
}
