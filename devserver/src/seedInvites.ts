import type { Clock } from "./clock.ts";
import { digestSecret } from "./ids.ts";
import type { Store } from "./store.ts";
import { DEMO_WORKSPACE_ID } from "./seed.ts";

const DAY = 24 * 60 * 60 * 1000;
export const SIDE_WORKSPACE_ID = "ws_side";

// Invitations with fixed tokens, one per state the invitation page shows.
export const demoInvites = {
  // Into the demo team, for an address without an account.
  valid: "invite-new-person",
  used: "invite-used",
  expired: "invite-expired",
  // Into a second team, for Ben: Ben may join it as himself; anyone else is signed in as another address.
  forBen: "invite-ben-side",
} as const;

export function seedInvites(store: Store, clock: Clock): void {
  const now = clock();
  store.workspaces.set(SIDE_WORKSPACE_ID, { id: SIDE_WORKSPACE_ID, name: "Side project" });
  const add = (token: string, workspaceId: string, email: string, expiresAt: number, acceptedAt: number | null) =>
    store.invites.set(digestSecret(token), { workspaceId, email, expiresAt, acceptedAt });
  add(demoInvites.valid, DEMO_WORKSPACE_ID, "new.person@example.com", now + 7 * DAY, null);
  add(demoInvites.used, DEMO_WORKSPACE_ID, "used@example.com", now + 7 * DAY, now - DAY);
  add(demoInvites.expired, DEMO_WORKSPACE_ID, "late@example.com", now - DAY, null);
  add(demoInvites.forBen, SIDE_WORKSPACE_ID, "ben@example.com", now + 7 * DAY, null);
}
