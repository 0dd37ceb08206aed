import { failure, jsonReply } from "../http/reply.ts";
import { digestSecret, newId, newSecret } from "../ids.ts";
import { hashPassword, verifyPassword } from "../passwords.ts";
import type { UserRecord } from "../records.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { filePath } from "./files.ts";
import { accountRoute, viewerRoute, type ApiRouter } from "./context.ts";
import { presentUser } from "./present.ts";
import { asObject, type Fields } from "./validate.ts";

const MIN_PASSWORD = 8;
const MAX_PASSWORD = 1024;
const MAX_MISSION = 2000;
const MAX_BUDGET_USD = 1_000_000;
const MAX_AVATAR_BYTES = 2 * 1024 * 1024;
const HANDLE = /^[a-z0-9._-]{2,40}$/;
const EMAIL = /^[^\s@]+@[^\s@]+$/;
const AVATAR_TYPES = ["image/png", "image/jpeg", "image/gif", "image/webp"];

// A person's own profile, status, photo and password, and the workspace's mission, budget and roles.
export function addPeopleSettingsRoutes(router: ApiRouter): void {
  router
    .add(
      "PATCH",
      "/users/me",
      accountRoute(async (context, { user }) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const fields = asObject(body.value);
        if (!fields) return failure(400, "validation");
        const refused = applyProfile(context.services.store, user, fields, context.services.clock());
        return refused ?? jsonReply(200, { user: presentUser(user) });
      }),
    )
    .add(
      "POST",
      "/users/me/avatar",
      viewerRoute(async (context, viewer) => {
        const upload = await context.upload();
        if (!upload.ok) return upload.error;
        const { data, contentType } = upload.value;
        if (data.length > MAX_AVATAR_BYTES || !AVATAR_TYPES.includes(contentType.split(";")[0]?.trim() ?? "")) {
          return failure(400, "invalid_avatar");
        }
        const id = newId("file");
        const url = filePath(id, "avatar");
        context.services.store.files.set(id, { id, workspaceId: viewer.workspace.id, name: "avatar", contentType, data, url });
        viewer.user.avatarUrl = url;
        return jsonReply(200, { user: presentUser(viewer.user) });
      }),
    )
    .add(
      "DELETE",
      "/users/me/avatar",
      accountRoute((_context, { user }) => {
        user.avatarUrl = null;
        return jsonReply(200, { user: presentUser(user) });
      }),
    )
    .add(
      "POST",
      "/auth/change-password",
      // {currentPassword, newPassword}: the current one is checked; neither is ever logged or kept.
      accountRoute(async (context, { user }) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const fields = asObject(body.value);
        const current = fields?.["currentPassword"];
        const next = fields?.["newPassword"];
        if (typeof current !== "string" || typeof next !== "string") return failure(400, "validation");
        if (next.length < MIN_PASSWORD || next.length > MAX_PASSWORD) return failure(400, "weak_password");
        if (!(await verifyPassword(current, { salt: user.passwordSalt, hash: user.passwordHash }))) {
          return failure(403, "wrong_password");
        }
        const hashed = await hashPassword(next);
        user.passwordSalt = hashed.salt;
        user.passwordHash = hashed.hash;
        return jsonReply(200, { ok: true });
      }),
    )
    .add(
      "PATCH",
      "/workspaces/:id",
      // {mission?, budgetUsdMonth?}: admins only.
      viewerRoute(async (context, viewer) => {
        const refused = adminRefusal(viewer, context.params["id"]);
        if (refused) return refused;
        const body = await context.json();
        if (!body.ok) return body.error;
        const fields = asObject(body.value);
        const mission = fields?.["mission"];
        const budget = fields?.["budgetUsdMonth"];
        if (mission !== undefined && (typeof mission !== "string" || mission.length > MAX_MISSION)) return failure(400, "validation");
        if (
          budget !== undefined &&
          budget !== null &&
          !(typeof budget === "number" && Number.isFinite(budget) && budget >= 0 && budget <= MAX_BUDGET_USD)
        ) {
          return failure(400, "invalid_budget");
        }
        if (typeof mission === "string") viewer.workspace.mission = mission;
        if (budget !== undefined) viewer.workspace.budgetUsdMonth = budget;
        return jsonReply(200, {
          id: viewer.workspace.id,
          mission: viewer.workspace.mission ?? "",
          budgetUsdMonth: viewer.workspace.budgetUsdMonth ?? null,
        });
      }),
    )
    .add(
      "PATCH",
      "/workspaces/:id/members/:userId",
      viewerRoute(async (context, viewer) => {
        const refused = adminRefusal(viewer, context.params["id"]);
        if (refused) return refused;
        const body = await context.json();
        if (!body.ok) return body.error;
        const role = asObject(body.value)?.["role"];
        if (role !== "admin" && role !== "member") return failure(400, "validation");
        const { store } = context.services;
        const member = seatOf(store, viewer, context.params["userId"] ?? "");
        if (!member) return failure(404, "member_not_found");
        if (role === "member" && member.role === "admin" && adminCount(store, viewer) === 1) return failure(409, "last_admin");
        member.role = role;
        return jsonReply(200, { userId: member.userId, role });
      }),
    )
    .add(
      "DELETE",
      "/workspaces/:id/members/:userId",
      viewerRoute((context, viewer) => {
        const refused = adminRefusal(viewer, context.params["id"]);
        if (refused) return refused;
        const { store } = context.services;
        const member = seatOf(store, viewer, context.params["userId"] ?? "");
        if (!member) return failure(404, "member_not_found");
        if (member.role === "admin" && adminCount(store, viewer) === 1) return failure(409, "last_admin");
        store.members.delete(member.memberId);
        return jsonReply(200, { ok: true });
      }),
    )
    .add(
      "POST",
      "/auth/invites/:inviteId/resend",
      // The stand-in sends no mail: a fresh link replaces the old one, to pass on by hand.
      viewerRoute((context, viewer) => {
        const refused = adminRefusal(viewer, viewer.workspace.id);
        if (refused) return refused;
        const { store } = context.services;
        const sent = store.people.sentInvites.get(context.params["inviteId"] ?? "");
        const invite = sent ? store.invites.get(sent.digest) : undefined;
        if (!sent || !invite || sent.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
        const token = newSecret();
        store.invites.delete(sent.digest);
        sent.digest = digestSecret(token);
        store.invites.set(sent.digest, invite);
        return jsonReply(200, { emailSent: false, inviteUrl: `${context.url.origin}/invite/${token}` });
      }),
    )
    .add(
      "DELETE",
      "/auth/invites/:inviteId",
      viewerRoute((context, viewer) => {
        const refused = adminRefusal(viewer, viewer.workspace.id);
        if (refused) return refused;
        const { store } = context.services;
        const sent = store.people.sentInvites.get(context.params["inviteId"] ?? "");
        if (!sent || sent.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
        store.people.sentInvites.delete(sent.id);
        store.invites.delete(sent.digest);
        return jsonReply(200, { ok: true });
      }),
    );
}

// A non-admin, or a workspace other than the viewer's, is refused.
function adminRefusal(viewer: Viewer, workspaceId: string | undefined) {
  if (workspaceId !== viewer.workspace.id) return failure(404, "not_found");
  if (viewer.member.role !== "admin") return failure(403, "admin_only");
  return undefined;
}

function seatOf(store: Store, viewer: Viewer, userId: string) {
  return store.membersOfWorkspace(viewer.workspace.id).find((member) => member.userId === userId);
}

function adminCount(store: Store, viewer: Viewer): number {
  return store.membersOfWorkspace(viewer.workspace.id).filter((member) => member.userId && member.role === "admin").length;
}

// Checks every field first, then writes them all, so a refused change leaves the profile as it was.
function applyProfile(store: Store, user: UserRecord, fields: Fields, now: number) {
  const next = { ...user };
  for (const key of ["name", "handle", "email"] as const) {
    const value = fields[key];
    if (value === undefined) continue;
    if (typeof value !== "string") return failure(400, "validation");
    next[key] = value.trim();
  }
  if (next.name === "" || next.name.length > 100) return failure(400, "validation");
  if (next.handle !== user.handle) {
    next.handle = next.handle.toLowerCase();
    if (!HANDLE.test(next.handle)) return failure(400, "invalid_handle");
    const taken = [...store.users.values()].some((other) => other.id !== user.id && other.handle === next.handle);
    if (taken) return failure(409, "handle_in_use");
  }
  if (next.email !== user.email) {
    if (next.email.length > 255 || !EMAIL.test(next.email)) return failure(400, "validation");
    const owner = store.userByEmail(next.email);
    if (owner && owner.id !== user.id) return failure(409, "email_in_use");
  }
  for (const key of ["statusEmoji", "statusText", "statusExpiresAt"] as const) {
    const value = fields[key];
    if (value === undefined) continue;
    if (value !== null && (typeof value !== "string" || value.length > 400)) return failure(400, "invalid_status");
    next[key] = value === "" ? null : value;
  }
  if (next.statusExpiresAt !== null) {
    const at = Date.parse(next.statusExpiresAt);
    if (Number.isNaN(at) || at <= now) return failure(400, "invalid_status_expiry");
  }
  Object.assign(user, next);
  return undefined;
}
