import { authConfig, offersDeviceLogin } from "../accountModel.ts";
import type { SessionMode } from "../auth.ts";
import { clearedSessionCookie, sessionCookie } from "../http/cookies.ts";
import { presentedCredential } from "../http/credentials.ts";
import { failure, jsonReply, noContent } from "../http/reply.ts";
import { verifyPassword } from "../passwords.ts";
import { resolveViewer } from "../viewer.ts";
import { accountRoute, publicRoute, viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { presentUser } from "./present.ts";
import { asObject, isText } from "./validate.ts";

const SESSION_COOKIE_MAX_AGE_SEC = 7 * 24 * 60 * 60;

export function addAuthRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/auth/config",
      publicRoute(({ services }) => jsonReply(200, authConfig(services.accounts))),
    )
    .add(
      "GET",
      "/auth/registration-open",
      publicRoute(({ services }) => jsonReply(200, { open: services.registrationOpen && services.accounts.model === "local" })),
    )
    .add("POST", "/auth/login", publicRoute(login))
    .add("POST", "/auth/logout", publicRoute(logout))
    .add("POST", "/auth/device/start", publicRoute(startDeviceLogin))
    .add("POST", "/auth/device/poll", publicRoute(pollDeviceLogin))
    .add(
      "POST",
      "/auth/ws-ticket",
      viewerRoute(({ services }, viewer) => jsonReply(200, { ticket: services.auth.issueTicket(viewer.session) })),
    )
    .add(
      "POST",
      "/auth/file-token",
      accountRoute(({ services }, { session }) => jsonReply(200, services.auth.issueFileToken(session))),
    );
}

// Password sign-in. `session` "token" answers with a bearer token for the desktop shell; the
// default, "cookie", sets the session cookie and never shows the token to the page.
async function login(context: RequestContext) {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const email = fields?.["email"];
  const password = fields?.["password"];
  const mode = fields?.["session"] ?? "cookie";
  if (!isText(email, 320) || !isText(password, 1024) || (mode !== "token" && mode !== "cookie")) {
    return failure(400, "validation");
  }
  const { store, decoyPassword, accounts } = context.services;
  if (accounts.model === "account-service") return failure(403, "disabled_in_vorsanta_mode");
  const user = store.userByEmail(email);
  const matches = await verifyPassword(password, user ? { salt: user.passwordSalt, hash: user.passwordHash } : decoyPassword);
  if (!user || !matches) return failure(401, "invalid_credentials");
  return signedIn(context, user.id, mode, {});
}

// Opens a session for the person: "token" puts it in the reply, "cookie" in the session cookie.
export function signedIn(context: RequestContext, userId: string, mode: SessionMode, extra: Record<string, unknown>) {
  const { store, auth } = context.services;
  const user = store.users.get(userId);
  if (!user) return failure(401, "invalid_credentials");
  const { token, session } = auth.createSession(user.id, mode);
  const viewer = resolveViewer(store, session);
  const reply = {
    ...extra,
    user: presentUser(user),
    memberId: viewer?.member.memberId ?? null,
    workspaceId: viewer?.workspace.id ?? null,
  };
  if (mode === "token") return jsonReply(200, { ...reply, sessionToken: token });
  return jsonReply(200, reply, { "set-cookie": sessionCookie(token, SESSION_COOKIE_MAX_AGE_SEC) });
}

// Device login: a code the person approves in the account service (here: the test controls).
function startDeviceLogin({ services, url }: RequestContext) {
  if (!offersDeviceLogin(services.accounts)) return failure(404, "not_found");
  const started = services.deviceLogins.start();
  const verifyUrl = new URL("/device", url.origin);
  verifyUrl.searchParams.set("code", started.userCode);
  return jsonReply(200, { ...started, verifyUrl: verifyUrl.toString() });
}

// {deviceCode, proof?, session}: the code's state; an approval signs in like a password would.
async function pollDeviceLogin(context: RequestContext) {
  if (!offersDeviceLogin(context.services.accounts)) return failure(404, "not_found");
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const deviceCode = fields?.["deviceCode"];
  const proof = fields?.["proof"];
  const mode = fields?.["session"] ?? "cookie";
  if (
    !isText(deviceCode, 256) ||
    deviceCode === "" ||
    (proof !== undefined && !isText(proof, 256)) ||
    (mode !== "token" && mode !== "cookie")
  ) {
    return failure(400, "validation");
  }
  const outcome = context.services.deviceLogins.poll(deviceCode, proof);
  if (outcome.status !== "approved") return jsonReply(200, { status: outcome.status });
  return signedIn(context, outcome.userId, mode, { status: "approved" });
}

// Ends the presented session (its sockets close with 4401) and clears the cookie either way.
function logout({ request, url, services }: RequestContext) {
  const credential = presentedCredential(request, url, false);
  if (credential.kind === "bearer" || credential.kind === "cookie") {
    const session = services.auth.sessionByToken(credential.secret);
    if (session.ok) services.auth.endSession(session.value.id);
  }
  return noContent({ "set-cookie": clearedSessionCookie() });
}
