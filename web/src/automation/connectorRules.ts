import type { AgentChoice, ConnectorAuth, ConnectorKind } from "./connectorRecords.ts";

export interface ConnectorForm {
  name: string;
  kind: ConnectorKind;
  baseUrl: string;
  authType: ConnectorAuth;
  secret: string;
}

export const INITIAL_CONNECTOR_FORM: ConnectorForm = {
  name: "Local HTTP service",
  kind: "http",
  baseUrl: "http://localhost:3000/health",
  authType: "none",
  secret: "",
};

/**
 * The creation request. A secret goes only with a type that uses one: a token typed and then
 * switched to "none" stays on the page.
 */
export function connectorBody(form: ConnectorForm) {
  const body = { name: form.name, kind: form.kind, baseUrl: form.baseUrl, authType: form.authType };
  if (form.authType === "none" || form.secret === "") return body;
  return { ...body, secret: form.authType === "oauth2" ? { clientSecret: form.secret } : { bearerToken: form.secret } };
}

export function secretLabel(authType: ConnectorAuth): string | null {
  if (authType === "none") return null;
  return authType === "oauth2" ? "OAuth client secret" : "Token (encrypted)";
}

const LOOPBACK_HOSTS = new Set(["localhost", "[::1]"]);

function isLoopback(hostname: string): boolean {
  return LOOPBACK_HOSTS.has(hostname) || /^127(\.\d{1,3}){3}$/.test(hostname);
}

/**
 * An address a provider supplied, when the page may link to it or open it: https anywhere, plain
 * http only on this machine. Anything else (javascript:, data:, remote http) gives null.
 */
export function safeProviderUrl(text: string | null | undefined): string | null {
  if (text == null || text === "") return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol === "https:") return url.href;
  return url.protocol === "http:" && isLoopback(url.hostname) ? url.href : null;
}

/** "@" and the handle of each granted agent (its id once it has left), or "nobody". */
export function grantedTo(grants: readonly { agentId: string }[], agents: readonly AgentChoice[]): string {
  if (grants.length === 0) return "nobody";
  const handles = new Map(agents.map((agent) => [agent.id, agent.handle]));
  return grants.map((grant) => `@${handles.get(grant.agentId) ?? grant.agentId}`).join(", ");
}
