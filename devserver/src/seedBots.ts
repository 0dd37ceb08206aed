import type { LinkedBotRecord } from "./botRecords.ts";
import type { Store } from "./store.ts";
import { DEMO_WORKSPACE_ID } from "./seed.ts";

// Ada's and Ben's bot workspaces; Ada's Pip and Ben's Rook are linked into the demo team.
export function seedBots(store: Store): void {
  store.botWorkspaces.set("bw_ada", {
    id: "bw_ada",
    ownerUserId: "u_ada",
    name: "Ada's bots",
    runState: "running",
    bots: [
      { id: "bot_pip", name: "Pip", handle: "pip" },
      { id: "bot_newt", name: "Newt", handle: "newt" },
    ],
  });
  store.botWorkspaces.set("bw_ben", {
    id: "bw_ben",
    ownerUserId: "u_ben",
    name: "Ben's lab",
    runState: "stopped",
    bots: [{ id: "bot_rook", name: "Rook", handle: "rook" }],
  });
  link(store, "ag_pip", "m_pip", "Pip", "pip", {
    botWorkspaceId: "bw_ada",
    botId: "bot_pip",
    ownerUserId: "u_ada",
    listen: "mention",
    budgetUsdMonth: 20,
    spentUsdMonth: 4.2,
    runState: "running",
  });
  link(store, "ag_rook", "m_rook", "Rook", "rook", {
    botWorkspaceId: "bw_ben",
    botId: "bot_rook",
    ownerUserId: "u_ben",
    listen: "thread",
    budgetUsdMonth: null,
    spentUsdMonth: 0.004,
    runState: "stopped",
  });
}

type LinkFields = Omit<LinkedBotRecord, "agentId" | "workspaceId" | "stale">;

// The agent record, the member seat and the link of a bot in the demo team.
function link(store: Store, agentId: string, memberId: string, name: string, handle: string, fields: LinkFields): void {
  store.agents.set(agentId, {
    id: agentId,
    workspaceId: DEMO_WORKSPACE_ID,
    name,
    handle,
    title: "Bot",
    agentKind: "vorsanta-bot",
    adapter: "socket",
    model: "",
    status: "idle",
    brief: "",
    avatarColor: "slate",
  });
  store.members.set(memberId, {
    memberId,
    workspaceId: DEMO_WORKSPACE_ID,
    kind: "agent",
    userId: null,
    agentId,
    role: "member",
  });
  store.linkedBots.set(agentId, { agentId, workspaceId: DEMO_WORKSPACE_ID, stale: false, ...fields });
}
