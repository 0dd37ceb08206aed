import { useQuery } from "@tanstack/react-query";
import { Bot } from "lucide-react";
import { useState } from "react";
import { useSearchParams } from "react-router";
import { localizedError } from "../auth/index.ts";
import { errorCode } from "../ui/index.ts";
import { currentLocale, translate } from "../i18n/index.ts";
import { useClientDeps, useIsSpectator, useMe } from "../state/index.ts";
import { botQueries } from "./botQueries.ts";
import { hasColdBots } from "./botRules.ts";
import { BotCard } from "./BotCard.tsx";
import { BotPicker } from "./BotPicker.tsx";
import "./bots.css";

/** The bots linked into the current team, and the way to link one's own. */
export function LinkedBotsPage() {
  const { api } = useClientDeps();
  const locale = currentLocale();
  const [searchParams] = useSearchParams();
  const [pickerOpen, setPickerOpen] = useState(() => searchParams.get("invite") === "1");
  const bots = useQuery(botQueries.linked(api.get));
  const { data: me } = useMe();
  const spectator = useIsSpectator();
  const role = me?.workspaces.find((workspace) => workspace.id === me.workspaceId)?.role;
  const admin = role === "admin";
  const mayLink = role !== "guest" && !spectator;
  const items = bots.data ?? [];

  return (
    <section className="bots-page">
      <header className="bots-head">
        <h1 className="page-title">
          <Bot size={20} aria-hidden="true" />
          {translate(locale, "bots.title")}
        </h1>
        {mayLink && (
          <button type="button" className="bot-btn primary" data-testid="bots-invite" onClick={() => setPickerOpen(true)}>
            {translate(locale, "bots.invite")}
          </button>
        )}
      </header>
      <p className="bot-note">{translate(locale, "bots.subtitle")}</p>
      {bots.isPending && <p className="bot-note">{translate(locale, "bots.loading")}</p>}
      {bots.isError && (
        <p className="bot-error" role="alert">
          {localizedError(errorCode(bots.error), locale)}
        </p>
      )}
      {bots.isSuccess && items.length === 0 && (
        <p className="bot-note" data-testid="bots-empty">
          {translate(locale, "bots.empty")}
        </p>
      )}
      {items.length > 0 && (
        <ul className="bots-list" data-testid="bots-list">
          {items.map((bot) => (
            <BotCard key={bot.agentId} bot={bot} canUnlink={bot.ownerIsMe || admin} locale={locale} />
          ))}
        </ul>
      )}
      {hasColdBots(items) && <p className="bot-note">{translate(locale, "bots.coldstart")}</p>}
      {pickerOpen && <BotPicker onClose={() => setPickerOpen(false)} locale={locale} />}
    </section>
  );
}
