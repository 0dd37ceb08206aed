import { useQueryClient } from "@tanstack/react-query";
import { Bot } from "lucide-react";
import { useState } from "react";
import { localizedError } from "../auth/index.ts";
import { errorCode } from "../ui/index.ts";
import { translate, type Locale } from "../i18n/index.ts";
import { useClientDeps, useSave, useServerDraft } from "../state/index.ts";
import { botQueries, saveBotSettings, unlinkBot } from "./botQueries.ts";
import { budgetFieldText, budgetPatch, budgetText, listenModeText, parseBudget, type LinkedBot, type ListenMode } from "./botRules.ts";
import { BotSettingsForm } from "./BotSettingsForm.tsx";
import { BotStateChip } from "./BotStateChip.tsx";
import { SpendBar } from "./SpendBar.tsx";
import "./bots.css";

export interface BotCardProps {
  bot: LinkedBot;
  canUnlink: boolean;
  locale: Locale;
}

interface BotSettingsDraft {
  listen: ListenMode;
  budget: string;
}

/** One linked bot: its state, how it listens, its budget and spend, and its owner's controls; the settings follow the stored bot until edited. */
export function BotCard({ bot, canUnlink, locale }: BotCardProps) {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  const refresh = () => queryClient.invalidateQueries({ queryKey: botQueries.linked().queryKey });
  const saveSettings = useSave({
    mutationFn: ({ listen, budget }: BotSettingsDraft) => {
      const parsed = parseBudget(budget);
      return saveBotSettings(api.patch, bot.agentId, { listen, budget: parsed.ok ? budgetPatch(parsed) : {} });
    },
    onSuccess: async () => {
      await refresh();
      setOpen(false);
    },
  });
  const unlinkSave = useSave({ mutationFn: () => unlinkBot(api.del, bot.agentId), onSuccess: refresh });
  const settings = useServerDraft<BotSettingsDraft, unknown>(
    { listen: bot.listen, budget: budgetFieldText(bot.budgetUsdMonth) },
    saveSettings,
  );
  const { listen, budget } = settings.value;
  const parsed = parseBudget(budget);
  const failure = saveSettings.error ?? unlinkSave.error;

  const unlink = () => {
    if (window.confirm(translate(locale, "bots.unlink.confirm"))) void unlinkSave.run();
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
            <button type="button" className="bot-btn danger" data-testid="bot-unlink" disabled={unlinkSave.busy} onClick={unlink}>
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
          <BotSettingsForm
            listen={listen}
            setListen={(next) => settings.edit((current) => ({ ...current, listen: next }))}
            budgetText={budget}
            setBudgetText={(next) => settings.edit((current) => ({ ...current, budget: next }))}
            locale={locale}
          />
          <button
            type="button"
            className="bot-btn primary"
            data-testid="bot-save"
            disabled={!parsed.ok || saveSettings.busy}
            onClick={() => void settings.submit()}
          >
            {translate(locale, "bots.save")}
          </button>
        </div>
      )}
      {failure !== null && (
        <p className="bot-error" role="alert">
          {localizedError(errorCode(failure), locale)}
        </p>
      )}
    </li>
  );
}
