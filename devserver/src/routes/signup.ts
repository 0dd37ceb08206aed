import type { SessionMode } from "../auth.ts";
import { presentedCredential, sessionFor } from "../http/credentials.ts";
import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { digestSecret, newId } from "../ids.ts";
import { hashPassword } from "../passwords.ts";
import type { InviteRecord, UserRecord } from "../records.ts";
import type { Store } from "../store.ts";
import { createTeam, workspaceHandle } from "../teams.ts";
import { signedIn } from "./auth.ts";
import { accountRoute, publicRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText, type Fields } from "./validate.ts";

const MIN_PASSWORD = 8;
const HANDLE = /^[a-z0-9._-]{1,40}$/;
const EMAIL = /^[^\s@]+@[^\s@]+$/;

export function addSignupRoutes(router: ApiRouter): void {
  router
    .add("POST", "/auth/signup", publicRoute(signUp))
    .add("GET", "/invite/:token", publicRoute(previewInvite))
    .add("POST", "/auth/accept-invite", publicRoute(acceptInvite))
    .add(
      "POST",
      "/auth/accept-invite-as-self",
      accountRoute(async (context, { user }) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const token = asObject(body.value)?.["token"];
        if (!isText(token, 256)) return failure(400, "validation");
        const { store, clock } = context.services;
        const found = usableInvite(store, token, clock());
        if (!found.ok) return found.reply;
        if (found.invite.email.toLowerCase() !== user.email.toLowerCase()) return failure(403, "invite_email_mismatch");
        joinWorkspace(store, user.id, found.invite, clock());
        return jsonReply(200, { workspaceId: found.invite.workspaceId });
      }),
    );
}

interface AccountFields {
  email: string;
  password: string;
  name: string;
  handle: string;
  mode: SessionMode;
}

function accountFields(fields: Fields | undefined): AccountFields | undefined {
  const email = fields?.["email"];
  const password = fields?.["password"];
  const name = fields?.["name"];
  const handle = fields?.["handle"];
  const mode = fields?.["session"] ?? "cookie";
  if (!isText(email, 320) || !EMAIL.test(email.trim())) return undefined;
  if (!isText(password, 1024) || password.length < MIN_PASSWORD) return undefined;
  if (!isText(name, 100) || name.trim() === "" || !isText(handle, 40) || !HANDLE.test(handle)) return undefined;
  if (mode !== "token" && mode !== "cookie") return undefined;
  return { email: email.trim(), password, name: name.trim(), handle, mode };
}

// {email, password, name, handle, workspaceName, session}: a new account as admin of a new team.
async function signUp(context: RequestContext) {
  const { store, registrationOpen, accounts } = context.services;
  if (accounts.model === "account-service") return failure(403, "disabled_in_vorsanta_mode");
  if (!registrationOpen) return failure(403, "registration_closed");
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const account = accountFields(fields);
  const workspaceName = fields?.["workspaceName"];
  if (!account || !isText(workspaceName, 100) || workspaceName.trim() === "") return failure(400, "validation");
  if (store.userByEmail(account.email)) return failure(409, "email_in_use");
  if ([...store.users.values()].some((user) => user.handle === account.handle)) return failure(409, "handle_in_use");
  const user = await createUser(store, account);
  createTeam(store, user.id, workspaceName.trim());
  return signedIn(context, user.id, account.mode, {});
}

// The invitation as the page shows it, with the signed-in person's relation to it when there is one.
function previewInvite(context: RequestContext) {
  const { store, clock, auth } = context.services;
  const found = usableInvite(store, context.params["token"] ?? "", clock());
  if (!found.ok) return found.reply;
  const { invite } = found;
  const workspace = store.workspaces.get(invite.workspaceId);
  const reply: Record<string, unknown> = { emailHint: maskedEmail(invite.email) };
  if (workspace) reply["workspace"] = { name: workspace.name, handle: workspaceHandle(workspace) };
  const session = sessionFor(auth, presentedCredential(context.request, context.url, false));
  const user = session.ok ? store.users.get(session.value.userId) : undefined;
  if (user) {
    reply["viewer"] = {
      email: user.email,
      alreadyMember: isMember(store, user.id, invite.workspaceId),
      emailMatches: user.email.toLowerCase() === invite.email.toLowerCase(),
    };
  }
  return jsonReply(200, reply);
}

// {token, email, name, handle, password, session}: a new account that joins the invitation's team.
async function acceptInvite(context: RequestContext) {
  const { store, clock, accounts } = context.services;
  if (accounts.model === "account-service") return failure(403, "disabled_in_vorsanta_mode");
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const token = fields?.["token"];
  if (!isText(token, 256)) return failure(400, "validation");
  const found = usableInvite(store, token, clock());
  if (!found.ok) return found.reply;
  const account = accountFields(fields);
  if (!account) return failure(400, "validation");
  if (account.email.toLowerCase() !== found.invite.email.toLowerCase()) return failure(403, "invite_email_mismatch");
  if (store.userByEmail(account.email)) return failure(409, "email_in_use");
  if (store.memberByHandle(found.invite.workspaceId, account.handle)) return failure(409, "handle_in_use");
  const user = await createUser(store, account);
  joinWorkspace(store, user.id, found.invite, clock());
  return signedIn(context, user.id, account.mode, {});
}

type FoundInvite = { ok: true; invite: InviteRecord } | { ok: false; reply: Reply };

function usableInvite(store: Store, token: string, now: number): FoundInvite {
  const invite = store.invites.get(digestSecret(token));
  if (!invite) return { ok: false, reply: failure(404, "not_found") };
  if (invite.acceptedAt !== null) return { ok: false, reply: failure(410, "already_accepted") };
  if (invite.expiresAt <= now) return { ok: false, reply: failure(410, "invite_expired") };
  return { ok: true, invite };
}

// "new.person@example.com" shows as "n***@example.com".
export function maskedEmail(email: string): string {
  const at = email.lastIndexOf("@");
  if (at <= 0) return "***";
  return `${email.slice(0, 1)}***${email.slice(at)}`;
}

function isMember(store: Store, userId: string, workspaceId: string): boolean {
  return store.membersOfUser(userId).some((member) => member.workspaceId === workspaceId);
}

async function createUser(store: Store, account: AccountFields): Promise<UserRecord> {
  const { salt, hash } = await hashPassword(account.password);
  const user: UserRecord = {
    id: newId("u"),
    email: account.email,
    name: account.name,
    handle: account.handle,
    avatarColor: "indigo",
    statusEmoji: null,
    statusText: null,
    statusExpiresAt: null,
    passwordSalt: salt,
    passwordHash: hash,
  };
  store.users.set(user.id, user);
  return user;
}

// Seats the person in the invitation's team, in its "general" channel, and spends the invitation.
function joinWorkspace(store: Store, userId: string, invite: InviteRecord, now: number): void {
  invite.acceptedAt = now;
  if (!isMember(store, userId, invite.workspaceId)) {
    const memberId = newId("m");
    store.members.set(memberId, {
      memberId,
      workspaceId: invite.workspaceId,
      kind: "user",
      userId,
      agentId: null,
      role: "member",
    });
    for (const conversation of store.conversations.values()) {
      if (conversation.workspaceId === invite.workspaceId && conversation.kind === "channel" && conversation.name === "general") {
        conversation.members.push({ memberId, role: "member" });
      }
    }
  }
  store.currentWorkspaces.set(userId, invite.workspaceId);
}
