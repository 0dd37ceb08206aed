import type { IncomingMessage } from "node:http";
import type { AccountSettings } from "../accountModel.ts";
import type { AgentRuns } from "../agentRuns.ts";
import type { AuthService, Session } from "../auth.ts";
import type { Clock } from "../clock.ts";
import type { DeviceLogins } from "../deviceLogins.ts";
import type { UploadedFile } from "../http/body.ts";
import type { Reply } from "../http/reply.ts";
import type { Router } from "../http/router.ts";
import type { LiveChannel } from "../live/channel.ts";
import type { PasswordHash } from "../passwords.ts";
import type { Result } from "../result.ts";
import type { UserRecord } from "../records.ts";
import type { StorageQuota } from "../storageQuota.ts";
import type { Store } from "../store.ts";
import type { TelemetryLog } from "../telemetryLog.ts";
import type { Viewer } from "../viewer.ts";

export interface Services {
  store: Store;
  auth: AuthService;
  live: LiveChannel;
  clock: Clock;
  decoyPassword: PasswordHash;
  uploadLimitBytes: number;
  accounts: AccountSettings;
  deviceLogins: DeviceLogins;
  telemetry: TelemetryLog;
  agentRuns: AgentRuns;
  storageQuota: StorageQuota;
  registrationOpen: boolean;
}

// A signed-in person who may not have a workspace yet.
export interface Account {
  session: Session;
  user: UserRecord;
}

export interface RequestContext {
  request: IncomingMessage;
  url: URL;
  params: Record<string, string>;
  services: Services;
  // The JSON body (undefined when there is none); read once and kept.
  json(): Promise<Result<unknown, Reply>>;
  // The same for a body sent as JSON text under "text/plain" (telemetry posts).
  textJson(): Promise<Result<unknown, Reply>>;
  upload(): Promise<Result<UploadedFile, Reply>>;
}

type Answer = Promise<Reply> | Reply;

// "viewer" routes need a session from the bearer token or the cookie and a workspace; "file"
// routes also take a file token in the "ft" query parameter; "account" routes need the session
// only.
export type ApiRoute =
  | { access: "public"; handle: (context: RequestContext) => Answer }
  | { access: "account"; handle: (context: RequestContext, account: Account) => Answer }
  | { access: "viewer" | "file"; handle: (context: RequestContext, viewer: Viewer) => Answer };

export type ApiRouter = Router<ApiRoute>;

export function publicRoute(handle: (context: RequestContext) => Answer): ApiRoute {
  return { access: "public", handle };
}

export function accountRoute(handle: (context: RequestContext, account: Account) => Answer): ApiRoute {
  return { access: "account", handle };
}

export function viewerRoute(handle: (context: RequestContext, viewer: Viewer) => Answer): ApiRoute {
  return { access: "viewer", handle };
}

export function fileRoute(handle: (context: RequestContext, viewer: Viewer) => Answer): ApiRoute {
  return { access: "file", handle };
}
