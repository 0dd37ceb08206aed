import { failure, jsonReply, type Reply } from "./http/reply.ts";
import { asObject } from "./routes/validate.ts";
import type { Store } from "./store.ts";

// {agentId, runState?, spentUsdMonth?, stale?}: what the bot service would report about a linked bot.
export function setBotState(body: unknown, store: Store): Reply {
  const fields = asObject(body);
  const agentId = fields?.["agentId"];
  const bot = typeof agentId === "string" ? store.linkedBots.get(agentId) : undefined;
  if (!bot) return failure(404, "not_found");
  const runState = fields?.["runState"];
  const spent = fields?.["spentUsdMonth"];
  const stale = fields?.["stale"];
  if (runState !== undefined && typeof runState !== "string") return failure(400, "validation");
  if (spent !== undefined && (typeof spent !== "number" || !Number.isFinite(spent) || spent < 0)) {
    return failure(400, "validation");
  }
  if (stale !== undefined && typeof stale !== "boolean") return failure(400, "validation");
  if (runState !== undefined) bot.runState = runState;
  if (spent !== undefined) bot.spentUsdMonth = spent;
  if (stale !== undefined) bot.stale = stale;
  return jsonReply(200, { agentId: bot.agentId, runState: bot.runState, spentUsdMonth: bot.spentUsdMonth, stale: bot.stale });
}
