import { newId } from "./ids.ts";
import type { Workspace } from "./records.ts";
import type { Store } from "./store.ts";

// A new team with its creator as admin and a "general" channel; it becomes the creator's
// current workspace.
export function createTeam(store: Store, userId: string, name: string): Workspace {
  const workspace = { id: newId("ws"), name };
  const memberId = newId("m");
  store.workspaces.set(workspace.id, workspace);
  store.members.set(memberId, {
    memberId,
    workspaceId: workspace.id,
    kind: "user",
    userId,
    agentId: null,
    role: "admin",
  });
  const channelId = newId("c");
  store.conversations.set(channelId, {
    id: channelId,
    workspaceId: workspace.id,
    kind: "channel",
    name: "general",
    topic: "",
    archived: false,
    members: [{ memberId, role: "admin" }],
  });
  store.currentWorkspaces.set(userId, workspace.id);
  return workspace;
}

// The workspace's handle as invitations show it: its name in lower case, words joined by "-".
export function workspaceHandle(workspace: Workspace): string {
  return workspace.name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
}
