import { api, type Api } from "../api/index.ts";

export type CreateTeamResult = { readonly ok: true } | { readonly ok: false; readonly error: unknown };

/** Creates a workspace with the trimmed name. */
export async function createTeam(name: string, post: Api["post"] = api.post): Promise<CreateTeamResult> {
  try {
    await post("/workspaces", { name: name.trim() });
    return { ok: true };
  } catch (error) {
    return { ok: false, error };
  }
}
