import { isoAt } from "../clock.ts";
import { MODEL_TIERS, type ConnectorRecord, type ModelRouteRecord } from "../connectorRecords.ts";
import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { digestSecret, newId, newSecret } from "../ids.ts";
import type { Viewer } from "../viewer.ts";
import { publicRoute, viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText } from "./validate.ts";

const KINDS = ["http", "mcp"];
const AUTH_TYPES = ["none", "bearer", "header", "oauth2"];
const PRICE_FIELDS = ["inputCostPerMtok", "outputCostPerMtok", "cachedInputCostPerMtok"] as const;

function presentConnector(connector: ConnectorRecord) {
  return {
    id: connector.id,
    name: connector.name,
    kind: connector.kind,
    baseUrl: connector.baseUrl,
    authType: connector.authType,
    status: connector.status,
    hasSecret: connector.secretDigest !== null,
    lastCheckedAt: connector.lastCheckedAt,
    lastError: connector.lastError,
    grants: connector.grants.map((grant) => ({ agentId: grant.agentId, scopes: grant.scopes })),
  };
}

function isWebAddress(text: string): boolean {
  try {
    const url = new URL(text);
    return url.protocol === "https:" || url.protocol === "http:";
  } catch {
    return false;
  }
}

function secretOf(value: unknown): string | null | undefined {
  if (value === undefined) return null;
  const secret = asObject(value);
  const text = secret?.["bearerToken"] ?? secret?.["clientSecret"];
  return isText(text, 4000) && text !== "" ? text : undefined;
}

// Connectors with their credentials, checks, OAuth and grants; the model routes and their usage.
export function addConnectorRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/connectors",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, { connectors: connectorsOf(store.automation.connectors, viewer).map(presentConnector) }),
      ),
    )
    .add("POST", "/connectors", viewerRoute(createConnector))
    .add(
      "POST",
      "/connectors/:id/check",
      withConnector(({ services: { clock } }, _viewer, connector) => {
        // The local server reaches no outside service: a well-formed address passes its check.
        connector.lastCheckedAt = isoAt(clock());
        if (connector.authType === "oauth2" && !connector.oauthConnected) {
          connector.status = "error";
          connector.lastError = "OAuth connection required";
        } else {
          connector.status = "healthy";
          delete connector.lastError;
        }
        return jsonReply(200, { connector: presentConnector(connector) });
      }),
    )
    .add(
      "POST",
      "/connectors/:id/oauth/start",
      withConnector((context, _viewer, connector) => {
        if (connector.authType !== "oauth2") return failure(409, "not_oauth");
        const state = newSecret();
        connector.pendingOauthState = digestSecret(state);
        const address = new URL("/api/connectors/oauth/authorize", context.url);
        address.searchParams.set("state", state);
        return jsonReply(200, { authorizationUrl: address.href });
      }),
    )
    // The provider's consent page, answered at once: the connection is granted and the browser returns.
    .add(
      "GET",
      "/connectors/oauth/authorize",
      publicRoute(({ url, services: { store, clock } }) => {
        const state = url.searchParams.get("state") ?? "";
        const digest = digestSecret(state);
        const connector = [...store.automation.connectors.values()].find((entry) => entry.pendingOauthState === digest);
        if (state === "" || !connector) return failure(400, "invalid_state");
        delete connector.pendingOauthState;
        connector.oauthConnected = true;
        connector.status = "healthy";
        connector.lastCheckedAt = isoAt(clock());
        delete connector.lastError;
        return { status: 302, headers: { location: "/automation" } };
      }),
    )
    .add(
      "PUT",
      "/connectors/:id/grants/:agentId",
      withConnector(async (context, viewer, connector) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const scopes = asObject(body.value)?.["scopes"];
        if (!Array.isArray(scopes) || !scopes.every((scope) => isText(scope, 100))) return failure(400, "validation");
        const agentId = context.params["agentId"] ?? "";
        const agent = context.services.store.agents.get(agentId);
        if (!agent || agent.workspaceId !== viewer.workspace.id) return failure(404, "unknown_agent");
        connector.grants = connector.grants.filter((grant) => grant.agentId !== agentId);
        connector.grants.push({ agentId, scopes });
        return jsonReply(200, { connector: presentConnector(connector) });
      }),
    )
    .add(
      "GET",
      "/model-routing",
      viewerRoute(({ services: { store } }, viewer) => {
        const routes = store.automation.modelRoutes.get(viewer.workspace.id) ?? [];
        const usage = store.automation.modelUsage.get(viewer.workspace.id) ?? [];
        const totals = usage.reduce(
          (sum, row) => ({
            events: sum.events + row.events,
            inputTokens: sum.inputTokens + row.inputTokens,
            outputTokens: sum.outputTokens + row.outputTokens,
            costUsd: sum.costUsd + row.costUsd,
          }),
          { events: 0, inputTokens: 0, outputTokens: 0, costUsd: 0 },
        );
        return jsonReply(200, { tiers: MODEL_TIERS, routes, usage, totals });
      }),
    )
    .add(
      "PUT",
      "/model-routing/:tier",
      viewerRoute(async (context, viewer) => {
        const tier = context.params["tier"] ?? "";
        if (!MODEL_TIERS.includes(tier)) return failure(404, "unknown_tier");
        const body = await context.json();
        if (!body.ok) return body.error;
        const fields = asObject(body.value);
        const provider = fields?.["provider"];
        const model = fields?.["model"];
        if (!isText(provider, 100) || provider.trim() === "" || !isText(model, 200) || model.trim() === "") {
          return failure(400, "validation");
        }
        const prices = PRICE_FIELDS.map((key) => fields?.[key]);
        if (!prices.every((price) => typeof price === "number" && Number.isFinite(price) && price >= 0)) {
          return failure(400, "validation");
        }
        const [inputCostPerMtok, outputCostPerMtok, cachedInputCostPerMtok] = prices as number[];
        const route: ModelRouteRecord = {
          tier,
          provider: provider.trim(),
          model: model.trim(),
          inputCostPerMtok: inputCostPerMtok ?? 0,
          outputCostPerMtok: outputCostPerMtok ?? 0,
          cachedInputCostPerMtok: cachedInputCostPerMtok ?? 0,
          enabled: fields?.["enabled"] !== false,
        };
        const routes = (context.services.store.automation.modelRoutes.get(viewer.workspace.id) ?? []).filter(
          (entry) => entry.tier !== tier,
        );
        routes.push(route);
        routes.sort((a, b) => MODEL_TIERS.indexOf(a.tier) - MODEL_TIERS.indexOf(b.tier));
        context.services.store.automation.modelRoutes.set(viewer.workspace.id, routes);
        return jsonReply(200, { route });
      }),
    );
}

function connectorsOf(connectors: Map<string, ConnectorRecord>, viewer: Viewer): ConnectorRecord[] {
  return [...connectors.values()].filter((connector) => connector.workspaceId === viewer.workspace.id);
}

type ConnectorHandler = (context: RequestContext, viewer: Viewer, connector: ConnectorRecord) => Reply | Promise<Reply>;

function withConnector(handle: ConnectorHandler) {
  return viewerRoute((context, viewer) => {
    const connector = context.services.store.automation.connectors.get(context.params["id"] ?? "");
    return connector && connector.workspaceId === viewer.workspace.id ? handle(context, viewer, connector) : failure(404, "not_found");
  });
}

async function createConnector(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const name = typeof fields?.["name"] === "string" ? fields["name"].trim() : "";
  const kind = fields?.["kind"];
  const baseUrl = fields?.["baseUrl"];
  const authType = fields?.["authType"];
  const secret = secretOf(fields?.["secret"]);
  if (
    name === "" ||
    name.length > 200 ||
    !KINDS.includes(kind as string) ||
    !AUTH_TYPES.includes(authType as string) ||
    !isText(baseUrl, 2000) ||
    !isWebAddress(baseUrl) ||
    secret === undefined
  ) {
    return failure(400, "validation");
  }
  const connector: ConnectorRecord = {
    id: newId("conn"),
    workspaceId: viewer.workspace.id,
    name,
    kind: kind as ConnectorRecord["kind"],
    baseUrl,
    authType: authType as ConnectorRecord["authType"],
    status: "unchecked",
    secretDigest: secret === null ? null : digestSecret(secret),
    grants: [],
    oauthConnected: false,
  };
  context.services.store.automation.connectors.set(connector.id, connector);
  return jsonReply(201, { connector: presentConnector(connector) });
}
