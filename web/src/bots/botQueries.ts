import { queryOptions } from "@tanstack/react-query";
import { api, apiPath, type Api } from "../api/index.ts";
import { linkedBotsOf, type BotSource, type ListenMode } from "./botRules.ts";

/** The linked bots' queries: one key per list. */
export const botQueries = {
  linked: (get: Api["get"] = api.get) =>
    queryOptions({
      queryKey: ["linked-bots"] as const,
      queryFn: async () => linkedBotsOf(await get("/vorsanta-bots")),
      refetchInterval: 10_000,
      staleTime: 5_000,
    }),
  sources: (get: Api["get"] = api.get) =>
    queryOptions({
      queryKey: ["bot-sources"] as const,
      queryFn: async () => (await get<{ items: BotSource[] }>("/me/vorsanta/bot-sources")).items,
      retry: false,
      staleTime: 0,
      // Fetched afresh at every opening of the picker, so it starts at "Loading…".
      gcTime: 0,
    }),
};

export interface BotSettings {
  readonly listen: ListenMode;
  readonly budget: { budgetUsdMonth?: number | null };
}

export function linkBot(post: Api["post"], bot: { botWorkspaceId: string; botId: string }, settings: BotSettings): Promise<unknown> {
  return post("/vorsanta-bots", { botWorkspaceId: bot.botWorkspaceId, botId: bot.botId, listen: settings.listen, ...settings.budget });
}

export function saveBotSettings(patch: Api["patch"], agentId: string, settings: BotSettings): Promise<unknown> {
  return patch(apiPath`/vorsanta-bots/${agentId}`, { listen: settings.listen, ...settings.budget });
}

export function unlinkBot(del: Api["del"], agentId: string): Promise<unknown> {
  return del(apiPath`/vorsanta-bots/${agentId}`);
}
