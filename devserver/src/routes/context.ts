import type { IncomingMessage } from "node:http";
import type { AuthService } from "../auth.js";
import type { Clock } from "../clock.js";
import type { UploadedFile } from "../http/body.js";
import type { Reply } from "../http/reply.js";
import type { Router } from "../http/router.js";
import type { LiveChannel } from "../live/channel.js";
import type { PasswordHash } from "../passwords.js";
import type { Result } from "../result.js";
import type { Store } from "../store.js";
import type { Viewer } from "../viewer.js";

export interface Services {
  store: Store;
  auth: AuthService;
  live: LiveChannel;
  clock: Clock;
  decoyPassword: PasswordHash;
  uploadLimitBytes: number;
}

export interface RequestContext {
  request: IncomingMessage;
  url: URL;
  params: Record<string, string>;
  services: Services;
  // The JSON body (undefined when there is none); read once and kept.
  json(): Promise<Result<unknown, Reply>>;
  upload(): Promise<Result<UploadedFile, Reply>>;
}

type Answer = Promise<Reply> | Reply;

// "viewer" routes need a session from the bearer token or the cookie; "file" routes also take
// a file token in the "ft" query parameter.
export type ApiRoute =
  | { access: "public"; handle: (context: RequestContext) => Answer }
  | { access: "viewer" | "file"; handle: (context: RequestContext, viewer: Viewer) => Answer };

export type ApiRouter = Router<ApiRoute>;

export function publicRoute(handle: (context: RequestContext) => Answer): ApiRoute {
  return { access: "public", handle };
}

export function viewerRoute(handle: (context: RequestContext, viewer: Viewer) => Answer): ApiRoute {
  return { access: "viewer", handle };
}

export function fileRoute(handle: (context: RequestContext, viewer: Viewer) => Answer): ApiRoute {
  return { access: "file", handle };
}
