import { clearedSessionCookie, sessionCookie } from "../http/cookies.js";
import { presentedCredential } from "../http/credentials.js";
import { failure, jsonReply, noContent } from "../http/reply.js";
import { verifyPassword } from "../passwords.js";
import { resolveViewer } from "../viewer.js";
import { publicRoute, viewerRoute, type ApiRouter, type RequestContext } from "./context.js";
import { presentUser } from "./present.js";
import { asObject, isText } from "./validate.js";

const SESSION_COOKIE_MAX_AGE_SEC = 7 * 24 * 60 * 60;

export function addAuthRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/auth/config",
      publicRoute(() => jsonReply(200, { mode: "local", vorsantaLogin: false })),
    )
    .add(
      "GET",
      "/auth/registration-open",
      publicRoute(() => jsonReply(200, { open: false })),
    )
    .add("POST", "/auth/login", publicRoute(login))
    .add("POST", "/auth/logout", publicRoute(logout))
    .add(
      "POST",
      "/auth/ws-ticket",
      viewerRoute(({ services }, viewer) => jsonReply(200, { ticket: services.auth.issueTicket(viewer.session) })),
    )
    .add(
      "POST",
      "/auth/file-token",
      viewerRoute(({ services }, viewer) => jsonReply(200, services.auth.issueFileToken(viewer.session))),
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
  const { store, auth, decoyPassword } = context.services;
  const user = store.userByEmail(email);
  const matches = await verifyPassword(
    password,
    user ? { salt: user.passwordSalt, hash: user.passwordHash } : decoyPassword,
  );
  if (!user || !matches) return failure(401, "invalid_credentials");
  const { token, session } = auth.createSession(user.id, mode);
  const viewer = resolveViewer(store, session);
  const reply = {
    user: presentUser(user),
    memberId: viewer?.member.memberId ?? null,
    workspaceId: viewer?.workspace.id ?? null,
  };
  if (mode === "token") return jsonReply(200, { ...reply, sessionToken: token });
  return jsonReply(200, reply, { "set-cookie": sessionCookie(token, SESSION_COOKIE_MAX_AGE_SEC) });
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
