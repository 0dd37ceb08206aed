import type { Me } from "../state/index.ts";

/** The paths a signed-out visitor may open. */
export function isPublicPath(path: string): boolean {
  return path === "/signup" || path === "/login" || path.startsWith("/invite/");
}

/**
 * Where the page sends the visitor instead of `path`, or null to stay. `me` is the signed-in
 * user (null when signed out); `registrationOpen` is undefined while the server has not said.
 */
export function guardRedirect(me: Me | null, registrationOpen: boolean | undefined, path: string): string | null {
  if (me === null) {
    if (path === "/signup" && registrationOpen === false) return "/login";
    if (!isPublicPath(path)) return registrationOpen === true ? "/signup" : "/login";
    return null;
  }
  if (path === "/login") return "/";
  if (me.workspaceId === null && path !== "/new-team" && !path.startsWith("/invite/")) return "/new-team";
  return null;
}
