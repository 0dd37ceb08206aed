import type { Api } from "../api";
import { clearAllDrafts } from "../composer/drafts.ts";

export interface InviteSignOutDeps {
  readonly post: Api["post"];
  readonly storage: () => Pick<Storage, "length" | "key" | "removeItem"> | null;
  readonly refreshMe: () => Promise<void>;
}

/**
 * Ends the session at the server so the invitation can be taken by another account. The stored
 * token is left to the REST helper, which drops it on the first refused request.
 */
export async function signOutForInvite(deps: InviteSignOutDeps): Promise<void> {
  clearAllDrafts(deps.storage);
  try {
    await deps.post("/auth/logout");
  } catch {
    // The session may already be gone; the invitation shows to a signed-out visitor either way.
  }
  await deps.refreshMe();
}
