import { FREEAPI_PROVIDER, type InstallRuntime, type ProviderId } from "./providerPresets.ts";

export const defaultAgentBrief = "Answers questions in the channels they are in, picks up work from the board, and shares what changed.";

/** What an install form holds; the optional parts are left out of the request when absent. */
export interface AgentInstallInput {
  readonly runtime: InstallRuntime;
  readonly name: string;
  readonly handle: string;
  readonly title: string;
  readonly provider: ProviderId;
  readonly apiKey: string;
  readonly apiBaseUrl: string;
  readonly heartbeatIntervalSec: number;
  readonly brief?: string | undefined;
  readonly model?: string | undefined;
  readonly channelIds?: readonly string[] | undefined;
  readonly reportsTo?: string | undefined;
}

export interface AgentInstallRequest {
  readonly path: "/agents/install-hermes" | "/agents/install-openclaw";
  readonly body: Record<string, unknown>;
}

/** The reply of both install calls. */
export interface InstalledAgent {
  readonly id: string;
  readonly handle: string;
}

export function installPath(runtime: InstallRuntime): AgentInstallRequest["path"] {
  return runtime === "hermes" ? "/agents/install-hermes" : "/agents/install-openclaw";
}

/** The agent-install request: endpoint by runtime, and a body with only the keys that apply. */
export function agentInstallRequest(input: AgentInstallInput): AgentInstallRequest {
  const body: Record<string, unknown> = { name: input.name, handle: input.handle };
  if (input.title !== "") body["title"] = input.title;
  if (input.brief !== undefined) body["brief"] = input.brief;
  body["provider"] = input.provider;
  body["apiKey"] = input.apiKey;
  if (input.provider === FREEAPI_PROVIDER) body["apiBaseUrl"] = input.apiBaseUrl;
  if (input.model !== undefined && input.model !== "") body["model"] = input.model;
  body["heartbeatIntervalSec"] = input.heartbeatIntervalSec;
  if (input.channelIds !== undefined) body["channelIds"] = [...input.channelIds];
  if (input.reportsTo !== undefined) body["reportsTo"] = input.reportsTo;
  if (input.runtime === "hermes") body["apiKeyLabel"] = `${input.name} (${input.provider})`;
  return { path: installPath(input.runtime), body };
}

/** Keeps a typed heartbeat inside the field's bounds; a non-number gives the lower bound. */
export function clampHeartbeat(value: number, min: number, max: number): number {
  if (!Number.isFinite(value)) return min;
  return Math.min(max, Math.max(min, Math.round(value)));
}
