import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Bot } from "lucide-react";
import { useState } from "react";
import { localizedError } from "../auth/index.ts";
import { translate, type Locale } from "../i18n/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { errorCode, Modal } from "../ui/index.ts";
import { botQueries, linkBot } from "./botQueries.ts";
import { budgetPatch, flattenBotSources, parseBudget, type ListenMode, type PickerRow } from "./botRules.ts";
import { BotSettingsForm } from "./BotSettingsForm.tsx";
import { BotStateChip } from "./BotStateChip.tsx";
import "./bots.css";

const sameRow = (a: PickerRow | null, b: PickerRow) => a?.botWorkspaceId === b.botWorkspaceId && a.botId === b.botId;

/** Links one of the person's own bots into the team, with a listen mode and a budget. */
export function BotPicker({ onClose, locale }: { onClose: () => void; locale: Locale }) {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const sources = useQuery(botQueries.sources(api.get));
  const [selected, setSelected] = useState<PickerRow | null>(null);
  const [listen, setListen] = useState<ListenMode>("mention");
  const [budget, setBudget] = useState("");
  const rows = flattenBotSources(sources.data ?? []);
  const parsed = parseBudget(budget);
  const linking = useSave({
    mutationFn: (bot: PickerRow) => linkBot(api.post, bot, { listen, budget: parsed.ok ? budgetPatch(parsed) : {} }),
    onSuccess: async () => {
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: botQueries.linked().queryKey }),
        queryClient.invalidateQueries({ queryKey: botQueries.sources().queryKey }),
      ]);
      onClose();
    },
  });
  const busy = linking.busy;

  const link = () => {
    if (selected !== null && parsed.ok) void linking.run(selected);
  };

  return (
    <Modal onClose={onClose} className="bot-picker" aria-label={translate(locale, "picker.title")}>
      <h2>{translate(locale, "picker.title")}</h2>
      {sources.isPending && <p className="bot-note">{translate(locale, "bots.loading")}</p>}
      {sources.isError && (
        <p className="bot-error" role="alert">
          {localizedError(errorCode(sources.error), locale)}
        </p>
      )}
      {sources.isSuccess && rows.length === 0 && (
        <p className="bot-note" data-testid="picker-empty">
          {translate(locale, "picker.empty")}
        </p>
      )}
      {rows.length > 0 && (
        <div className="picker-rows" data-testid="picker-rows">
          {rows.map((row) => (
            <button
              key={`${row.botWorkspaceId}\u0000${row.botId}`}
              type="button"
              className={sameRow(selected, row) ? "picker-row selected" : "picker-row"}
              data-testid={`picker-row-${row.botId}`}
              disabled={row.linked}
              aria-pressed={sameRow(selected, row)}
              onClick={() => setSelected(row)}
            >
              <Bot size={16} aria-hidden="true" />
              <span className="picker-row-name">{row.botName}</span>
              <span className="picker-row-source">· {row.workspaceName}</span>
              {row.linked ? (
                <span className="bot-badge muted">{translate(locale, "picker.linked")}</span>
              ) : (
                <BotStateChip state={row.runState} locale={locale} />
              )}
            </button>
          ))}
        </div>
      )}
      {selected !== null && (
        <BotSettingsForm listen={listen} setListen={setListen} budgetText={budget} setBudgetText={setBudget} locale={locale} />
      )}
      {linking.error !== null && (
        <p className="bot-error" role="alert">
          {localizedError(errorCode(linking.error), locale)}
        </p>
      )}
      <div className="bot-actions">
        <button type="button" className="bot-btn" onClick={onClose}>
          {translate(locale, "picker.cancel")}
        </button>
        <button
          type="button"
          className="bot-btn primary"
          data-testid="picker-link"
          disabled={selected === null || !parsed.ok || busy}
          onClick={link}
        >
          {translate(locale, "picker.link")}
        </button>
      </div>
    </Modal>
  );
}
