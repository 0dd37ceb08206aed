// Bots that people own in the bot service, and the bots linked into a team here.

export type ListenMode = "mention" | "thread" | "all";
export const LISTEN_MODES: readonly ListenMode[] = ["mention", "thread", "all"];

// A bot workspace in the bot service, owned by one person.
export interface BotWorkspaceRecord {
  id: string;
  ownerUserId: string;
  name: string;
  runState: string;
  bots: { id: string; name: string; handle: string }[];
}

// One bot linked into a team; the agent record and member seat carry its name and handle.
export interface LinkedBotRecord {
  agentId: string;
  workspaceId: string;
  botWorkspaceId: string;
  botId: string;
  ownerUserId: string;
  listen: ListenMode;
  budgetUsdMonth: number | null;
  spentUsdMonth: number;
  runState: string;
  stale: boolean;
}

// The monthly budget a link gets when the person leaves the field at its default.
export const DEFAULT_BOT_BUDGET_USD = 10;
export const BOT_BUDGET_CEILING_USD = 1_000_000;
