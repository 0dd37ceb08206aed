import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import type { Duplex } from "node:stream";
import { defaultAccountSettings, type AccountSettings } from "./accountModel.ts";
import { AgentRuns, type AgentRunSettings } from "./agentRuns.ts";
import { AuthService, defaultLifetimes, type Lifetimes } from "./auth.ts";
import { createBenchExchange, type BenchExchange } from "./benchExchange.ts";
import { systemClock, type Clock } from "./clock.ts";
import { defaultDeviceTiming, DeviceLogins, type DeviceTiming } from "./deviceLogins.ts";
import { handleApi, type ApiDeps } from "./http/api.ts";
import { FaultRules } from "./http/faults.ts";
import { OriginPolicy } from "./http/origins.ts";
import { failure, writeReply } from "./http/reply.ts";
import { RequestLog } from "./http/requestLog.ts";
import { StaticSite } from "./http/staticFiles.ts";
import { LiveChannel } from "./live/channel.ts";
import { rejectUpgrade } from "./live/upgrade.ts";
import { createDecoyHash } from "./passwords.ts";
import { err, ok, type Result } from "./result.ts";
import { buildApiRouter } from "./routes/index.ts";
import { DEMO_WORKSPACE_ID, seedDemo } from "./seed.ts";
import { seedModelRouting } from "./connectorRecords.ts";
import { seedLongConversation } from "./seedLongConversation.ts";
import { StorageQuota } from "./storageQuota.ts";
import { seedBots } from "./seedBots.ts";
import { seedInvites } from "./seedInvites.ts";
import { seedPeople } from "./seedPeople.ts";
import { Store } from "./store.ts";
import { TelemetryLog } from "./telemetryLog.ts";
import { createTestControls, type TestControlHandler } from "./testControls.ts";

export const LOOPBACK_HOST = "127.0.0.1";

export interface ServerOptions {
  port: number;
  host?: string;
  testControls?: boolean;
  // Mounts the page benchmarks' plan and figures under "/__bench/".
  bench?: boolean;
  staticDir?: string;
  pingIntervalMs?: number;
  uploadLimitBytes?: number;
  clock?: Clock;
  lifetimes?: Lifetimes;
  accounts?: AccountSettings;
  deviceTiming?: DeviceTiming;
  agentRuns?: Partial<AgentRunSettings>;
  storageQuotaBytes?: number;
  // Seeds the conversation "c_long" with this many messages.
  longConversation?: number;
  // Whether people may create a workspace with a new account (local accounts only).
  registrationOpen?: boolean;
}

export interface RunningServer {
  port: number;
  origin: string;
  close(): Promise<void>;
}

// Starts the stand-in on loopback with a freshly seeded demo workspace.
export async function startServer(options: ServerOptions): Promise<Result<RunningServer>> {
  const host = options.host ?? LOOPBACK_HOST;
  if (host !== LOOPBACK_HOST) return err(`refusing to listen on ${host}: this server binds ${LOOPBACK_HOST} only`);
  let site: StaticSite | undefined;
  if (options.staticDir !== undefined) {
    const opened = await StaticSite.open(options.staticDir);
    if (!opened.ok) return opened;
    site = opened.value;
  }
  const clock = options.clock ?? systemClock;
  const store = new Store();
  const seeding = Promise.all([createDecoyHash(), seedDemo(store, clock)]);
  seedInvites(store, clock);
  const [decoyPassword] = await seeding;
  seedPeople(store, clock());
  seedModelRouting(store.automation, DEMO_WORKSPACE_ID);
  if (options.longConversation !== undefined) seedLongConversation(store, clock, options.longConversation);
  const accounts = options.accounts ?? defaultAccountSettings;
  if (accounts.model === "account-service") seedBots(store);
  const auth = new AuthService(clock, options.lifetimes ?? defaultLifetimes);

  const server = createServer();
  const listening = await listen(server, options.port, host);
  if (!listening.ok) return listening;
  const port = listening.value;
  const origins = new OriginPolicy(port);
  const live = new LiveChannel({ store, auth, origins, clock, pingIntervalMs: options.pingIntervalMs ?? 25_000 });
  const services = {
    store,
    auth,
    live,
    clock,
    decoyPassword,
    uploadLimitBytes: options.uploadLimitBytes ?? 10 * 1024 * 1024,
    accounts,
    deviceLogins: new DeviceLogins(clock, options.deviceTiming ?? defaultDeviceTiming),
    telemetry: new TelemetryLog(),
    agentRuns: new AgentRuns({ store, live, clock }, options.agentRuns),
    storageQuota: new StorageQuota(options.storageQuotaBytes),
    registrationOpen: options.registrationOpen ?? false,
  };
  const api: ApiDeps = {
    services,
    router: buildApiRouter(),
    origins,
    requestLog: new RequestLog(),
    faults: new FaultRules(),
  };
  const testControls = options.testControls ? createTestControls(api) : undefined;
  const bench = options.bench ? createBenchExchange(origins) : undefined;

  server.on("request", (request: IncomingMessage, response: ServerResponse) => {
    route(request, response, { api, origins, site, testControls, bench }).catch((error: unknown) => {
      console.error("[devserver] request failed:", error);
      if (!response.headersSent) writeReply(response, failure(500, "internal_error"));
      else response.destroy();
    });
  });
  server.on("upgrade", (request: IncomingMessage, socket: Duplex, head: Buffer) => {
    const url = requestUrl(request, origins);
    if (!origins.isAllowedHost(request.headers.host)) {
      rejectUpgrade(socket, { status: 403, code: "forbidden_host" });
    } else if (url?.pathname !== "/events") {
      rejectUpgrade(socket, { status: 404, code: "not_found" });
    } else {
      live.handleUpgrade(request, socket, head, url);
    }
  });

  return ok({
    port,
    origin: origins.ownOrigin,
    close: () =>
      new Promise<void>((resolve) => {
        live.close();
        services.agentRuns.close();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  });
}

interface RouteDeps {
  api: ApiDeps;
  origins: OriginPolicy;
  site: StaticSite | undefined;
  testControls: TestControlHandler | undefined;
  bench: BenchExchange | undefined;
}

async function route(request: IncomingMessage, response: ServerResponse, deps: RouteDeps): Promise<void> {
  const url = requestUrl(request, deps.origins);
  if (!deps.origins.isAllowedHost(request.headers.host) || !url) {
    writeReply(response, failure(403, "forbidden_host"));
    return;
  }
  const { pathname } = url;
  if (pathname === "/api" || pathname.startsWith("/api/")) return handleApi(request, response, url, deps.api);
  if (pathname === "/__test" || pathname.startsWith("/__test/")) {
    if (deps.testControls) return deps.testControls(request, response, url);
    writeReply(response, failure(404, "not_found"));
    return;
  }
  if (pathname === "/__bench" || pathname.startsWith("/__bench/")) {
    if (deps.bench) return deps.bench(request, response, url);
    writeReply(response, failure(404, "not_found"));
    return;
  }
  if (deps.site) return deps.site.serve(request, response, url);
  writeReply(response, failure(404, "not_found"));
}

function requestUrl(request: IncomingMessage, origins: OriginPolicy): URL | undefined {
  try {
    return new URL(request.url ?? "/", origins.ownOrigin);
  } catch {
    return undefined;
  }
}

function listen(server: ReturnType<typeof createServer>, port: number, host: string): Promise<Result<number>> {
  return new Promise((resolve) => {
    server.once("error", (error) => resolve(err(`cannot listen on ${host}:${port}: ${error.message}`)));
    server.listen(port, host, () => resolve(ok((server.address() as AddressInfo).port)));
  });
}
