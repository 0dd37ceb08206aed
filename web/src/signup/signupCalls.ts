import { queryOptions } from "@tanstack/react-query";
import { apiPath, type Api, type SessionMode, type TokenStore } from "../api/index.ts";
import { agentSetupRequest, type AgentSetupFields, type InstalledAgent } from "../agents/index.ts";
import { keepSessionToken } from "../auth/index.ts";
import type { Conversation } from "../state/index.ts";
import { invitePreviewOf, type InvitePreview, type InvitePreviewReply } from "./invitePanel.ts";
import { channelIdsOf } from "./signupRules.ts";

export type CallResult<T = undefined> = { readonly ok: true; readonly value: T } | { readonly ok: false; readonly error: unknown };

async function attempt<T>(call: () => Promise<T>): Promise<CallResult<T>> {
  try {
    return { ok: true, value: await call() };
  } catch (error) {
    return { ok: false, error };
  }
}

export interface SessionDeps {
  readonly post: Api["post"];
  readonly mode: SessionMode;
  readonly tokenStore: Pick<TokenStore, "set">;
}

export interface SignupFields {
  readonly email: string;
  readonly password: string;
  readonly name: string;
  readonly handle: string;
  readonly workspaceName: string;
}

/**
 * Creates the workspace with its admin. Like password sign-in, the session mode goes along, and
 * a token in the reply is kept in token mode only.
 */
export async function signUp(fields: SignupFields, deps: SessionDeps): Promise<CallResult> {
  const result = await attempt(() => deps.post("/auth/signup", { ...fields, session: deps.mode }));
  if (!result.ok) return result;
  keepSessionToken(result.value, deps.mode, deps.tokenStore);
  return { ok: true, value: undefined };
}

/** The wizard's agent joins every channel of the new workspace. */
export async function installFirstAgent(fields: AgentSetupFields, api: Pick<Api, "get" | "post">): Promise<CallResult<InstalledAgent>> {
  return attempt(async () => {
    const { conversations } = await api.get<{ conversations: Conversation[] }>("/conversations");
    const request = agentSetupRequest({ form: "first-agent" }, { ...fields, channelIds: channelIdsOf(conversations) });
    return api.post<InstalledAgent>(request.path, request.body);
  });
}

/** The invitation's preview; the token from the address is one path segment, never more. */
async function loadInvite(token: string, get: Api["get"]): Promise<InvitePreview> {
  return invitePreviewOf(await get<InvitePreviewReply>(apiPath`/invite/${token}`));
}

/** The invitation's preview, asked once per opening of the page. */
export function inviteQuery(token: string, get: Api["get"]) {
  return queryOptions({
    queryKey: ["invite", token] as const,
    queryFn: () => loadInvite(token, get),
    retry: false,
    gcTime: 0,
  });
}

export interface InviteAccount {
  readonly email: string;
  readonly name: string;
  readonly handle: string;
  readonly password: string;
}

export async function acceptInvite(token: string, account: InviteAccount, deps: SessionDeps): Promise<CallResult> {
  const result = await attempt(() => deps.post("/auth/accept-invite", { token, ...account, session: deps.mode }));
  if (!result.ok) return result;
  keepSessionToken(result.value, deps.mode, deps.tokenStore);
  return { ok: true, value: undefined };
}

export function acceptInviteAsSelf(token: string, post: Api["post"]): Promise<CallResult<unknown>> {
  return attempt(() => post("/auth/accept-invite-as-self", { token }));
}
