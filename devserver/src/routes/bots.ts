import { BOT_BUDGET_CEILING_USD, DEFAULT_BOT_BUDGET_USD, LISTEN_MODES, type LinkedBotRecord, type ListenMode } from "../botRecords.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { resolveViewer } from "../viewer.ts";
import { accountRoute, viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, type Fields } from "./validate.ts";

// Linked bots of the account-service model: people link bots they own into a team, each with a
// listen mode and a monthly budget.
export function addBotRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/vorsanta-bots",
      viewerRoute(({ services }, viewer) => {
        if (services.accounts.model !== "account-service") return failure(403, "vorsanta_disabled");
        return jsonReply(200, { items: teamBots(services.store, viewer).map((bot) => presentBot(services.store, bot, viewer)) });
      }),
    )
    .add(
      "GET",
      "/me/vorsanta/bot-sources",
      accountRoute(({ services }, { session, user }) => {
        if (services.accounts.model !== "account-service") return failure(403, "vorsanta_disabled");
        const { store } = services;
        const workspaceId = resolveViewer(store, session)?.workspace.id ?? null;
        const items = [...store.botWorkspaces.values()]
          .filter((source) => source.ownerUserId === user.id)
          .map((source) => ({
            botWorkspaceId: source.id,
            name: source.name,
            runState: source.runState,
            bots: source.bots.map((bot) => ({
              botId: bot.id,
              name: bot.name,
              linkedInTeam: linkedInTeam(store, workspaceId, source.id, bot.id),
            })),
          }));
        return jsonReply(200, { items });
      }),
    )
    .add("POST", "/vorsanta-bots", viewerRoute(linkBot))
    .add("PATCH", "/vorsanta-bots/:agentId", viewerRoute(changeBot))
    .add(
      "DELETE",
      "/vorsanta-bots/:agentId",
      viewerRoute(({ params, services }, viewer) => {
        if (services.accounts.model !== "account-service") return failure(403, "vorsanta_disabled");
        const { store } = services;
        const bot = teamBot(store, viewer, params["agentId"]);
        if (!bot) return failure(404, "bot_not_found");
        if (bot.ownerUserId !== viewer.user.id && viewer.member.role !== "admin") return failure(403, "not_agent_owner");
        store.linkedBots.delete(bot.agentId);
        for (const member of store.membersOfWorkspace(viewer.workspace.id)) {
          if (member.agentId === bot.agentId) store.members.delete(member.memberId);
        }
        store.agents.delete(bot.agentId);
        return noContent();
      }),
    );
}

function teamBots(store: Store, viewer: Viewer): LinkedBotRecord[] {
  return [...store.linkedBots.values()].filter((bot) => bot.workspaceId === viewer.workspace.id);
}

function teamBot(store: Store, viewer: Viewer, agentId: string | undefined): LinkedBotRecord | undefined {
  const bot = agentId === undefined ? undefined : store.linkedBots.get(agentId);
  return bot?.workspaceId === viewer.workspace.id ? bot : undefined;
}

function linkedInTeam(store: Store, workspaceId: string | null, botWorkspaceId: string, botId: string): boolean {
  return [...store.linkedBots.values()].some(
    (bot) => bot.workspaceId === workspaceId && bot.botWorkspaceId === botWorkspaceId && bot.botId === botId,
  );
}

function presentBot(store: Store, bot: LinkedBotRecord, viewer: Viewer) {
  const agent = store.agents.get(bot.agentId);
  return {
    agentId: bot.agentId,
    name: agent?.name ?? "",
    handle: agent?.handle ?? "",
    listen: bot.listen,
    budgetUsdMonth: bot.budgetUsdMonth,
    spentUsdMonth: bot.spentUsdMonth,
    runState: bot.runState,
    stale: bot.stale,
    ownerIsMe: bot.ownerUserId === viewer.user.id,
  };
}

// The listen mode and, when the key is there, the budget of a body; undefined when either is bad.
function botSettings(fields: Fields | undefined): { listen: ListenMode; budget?: number | null } | undefined {
  const listen = fields?.["listen"];
  if (typeof listen !== "string" || !(LISTEN_MODES as readonly string[]).includes(listen)) return undefined;
  if (!fields || !("budgetUsdMonth" in fields)) return { listen: listen as ListenMode };
  const budget = fields["budgetUsdMonth"];
  if (budget === null) return { listen: listen as ListenMode, budget: null };
  if (typeof budget !== "number" || !Number.isFinite(budget) || budget < 0 || budget > BOT_BUDGET_CEILING_USD) {
    return undefined;
  }
  return { listen: listen as ListenMode, budget };
}

// {botWorkspaceId, botId, listen, budgetUsdMonth?}: links one of the person's own bots into the team.
async function linkBot(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const { store, accounts } = context.services;
  if (accounts.model !== "account-service") return failure(403, "vorsanta_disabled");
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const settings = botSettings(fields);
  const botWorkspaceId = fields?.["botWorkspaceId"];
  const botId = fields?.["botId"];
  if (!settings || typeof botWorkspaceId !== "string" || typeof botId !== "string") return failure(400, "invalid_request");
  const source = store.botWorkspaces.get(botWorkspaceId);
  const sourceBot = source?.ownerUserId === viewer.user.id ? source.bots.find((bot) => bot.id === botId) : undefined;
  if (!source || !sourceBot) return failure(404, "bot_not_found");
  if (linkedInTeam(store, viewer.workspace.id, botWorkspaceId, botId)) return failure(409, "already_linked");
  const agentId = newId("ag");
  const memberId = newId("m");
  store.agents.set(agentId, {
    id: agentId,
    workspaceId: viewer.workspace.id,
    name: sourceBot.name,
    handle: sourceBot.handle,
    title: "Bot",
    agentKind: "vorsanta-bot",
    adapter: "socket",
    model: "",
    status: "idle",
    brief: "",
    avatarColor: "slate",
  });
  store.members.set(memberId, { memberId, workspaceId: viewer.workspace.id, kind: "agent", userId: null, agentId, role: "member" });
  const linked: LinkedBotRecord = {
    agentId,
    workspaceId: viewer.workspace.id,
    botWorkspaceId,
    botId,
    ownerUserId: viewer.user.id,
    listen: settings.listen,
    budgetUsdMonth: settings.budget === undefined ? DEFAULT_BOT_BUDGET_USD : settings.budget,
    spentUsdMonth: 0,
    runState: source.runState,
    stale: false,
  };
  store.linkedBots.set(agentId, linked);
  return jsonReply(201, presentBot(store, linked, viewer));
}

// {listen, budgetUsdMonth?}: the owner's settings of a linked bot.
async function changeBot(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const { store, accounts } = context.services;
  if (accounts.model !== "account-service") return failure(403, "vorsanta_disabled");
  const bot = teamBot(store, viewer, context.params["agentId"]);
  if (!bot) return failure(404, "bot_not_found");
  if (bot.ownerUserId !== viewer.user.id) return failure(403, "not_agent_owner");
  const body = await context.json();
  if (!body.ok) return body.error;
  const settings = botSettings(asObject(body.value));
  if (!settings) return failure(400, "invalid_request");
  bot.listen = settings.listen;
  if (settings.budget !== undefined) bot.budgetUsdMonth = settings.budget;
  return jsonReply(200, presentBot(store, bot, viewer));
}
