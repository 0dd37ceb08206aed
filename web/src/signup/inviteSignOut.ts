import type { Api } from "../api/index.ts";
import { clearAllDrafts } from "../composer/index.ts";
import type { CallResult } from "./signupCalls.ts";

export interface InviteSignOutDeps {
  readonly post: Api["post"];
  readonly storage: () => Pick<Storage, "length" | "key" | "removeItem"> | null;
  readonly refreshMe: () => Promise<void>;
}

/**
 * Ends the session at the server so the invitation can be taken by another account. The drafts
 * go only once the server has ended it: a failed sign-out leaves the person signed in, with
 * everything they typed. The stored token is left to the REST helper, which drops it on the
 * first refused request.
 */
export async function signOutForInvite(deps: InviteSignOutDeps): Promise<CallResult> {
  try {
    await deps.post("/auth/logout");
  } catch (error) {
    return { ok: false, error };
  }
  clearAllDrafts(deps.storage);
  await deps.refreshMe();
  return { ok: true, value: undefined };
}
