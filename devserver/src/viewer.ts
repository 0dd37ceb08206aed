import type { Session } from "./auth.ts";
import type { MemberRecord, UserRecord, Workspace } from "./records.ts";
import type { Store } from "./store.ts";

// The signed-in person behind a request: their session, account and seat in their workspace.
export interface Viewer {
  session: Session;
  user: UserRecord;
  member: MemberRecord;
  workspace: Workspace;
}

export function resolveViewer(store: Store, session: Session): Viewer | undefined {
  const user = store.users.get(session.userId);
  if (!user) return undefined;
  const members = store.membersOfUser(user.id);
  const current = store.currentWorkspaces.get(user.id);
  const member = members.find((entry) => entry.workspaceId === current) ?? members[0];
  const workspace = member && store.workspaces.get(member.workspaceId);
  return member && workspace ? { session, user, member, workspace } : undefined;
}
