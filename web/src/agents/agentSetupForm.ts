import { agentHandle } from "./agentHandle.ts";
import { agentAttachRequest, type AttachAdapter, type AttachKind } from "./attachCommands.ts";
import { agentInstallRequest, clampHeartbeat, defaultAgentBrief, type AgentInstallRequest } from "./installRequest.ts";
import {
  changeProvider,
  changeRuntime,
  FREEAPI_PROVIDER,
  installProviderPresets,
  signupProviderPresets,
  type InstallRuntime,
  type ProviderId,
  type ProviderPreset,
} from "./providerPresets.ts";

/** The four places an agent is set up; each draws its own subset of the one set of fields. */
export type AgentFormKind = "install" | "attach" | "first-agent" | "add-report";

/** Every field an agent set-up form holds; a form shows and sends only the ones it uses. */
export interface AgentSetupFields {
  readonly name: string;
  readonly handle: string;
  readonly title: string;
  readonly brief: string;
  readonly runtime: InstallRuntime;
  readonly provider: ProviderId;
  readonly model: string;
  readonly apiKey: string;
  readonly apiBaseUrl: string;
  /** As typed; kept inside the form's bounds when sent. */
  readonly heartbeat: string;
  readonly channelIds: readonly string[];
  readonly adapter: AttachAdapter;
  readonly callbackUrl: string;
}

export type AgentSetupChange =
  | { readonly field: "name" | "title" | "brief" | "model" | "apiKey" | "apiBaseUrl" | "heartbeat" | "callbackUrl"; readonly value: string }
  | { readonly field: "handle"; readonly value: string }
  | { readonly field: "runtime"; readonly value: InstallRuntime }
  | { readonly field: "provider"; readonly value: ProviderId }
  | { readonly field: "adapter"; readonly value: AttachAdapter }
  | { readonly field: "channelIds"; readonly value: readonly string[] };

/** Why a form may not be sent yet. */
export type AgentSetupProblem = "no-name" | "short-handle" | "short-key" | "short-base-url";

type AgentSetupCheck = (fields: AgentCheckedFields) => AgentSetupProblem | null;

/** The fields the checks read. */
export type AgentCheckedFields = Pick<AgentSetupFields, "name" | "handle" | "provider" | "apiKey" | "apiBaseUrl">;

const hasName: AgentSetupCheck = (fields) => (fields.name === "" ? "no-name" : null);
const handleOfAtLeast =
  (length: number): AgentSetupCheck =>
  (fields) =>
    fields.handle.length < length ? "short-handle" : null;
const keyOfAtLeast =
  (length: number): AgentSetupCheck =>
  (fields) =>
    fields.apiKey.length < length ? "short-key" : null;
/** FreeLLMAPI needs to be told where it runs; spaces around the address do not count. */
const freeapiBaseUrlOfAtLeast =
  (length: number): AgentSetupCheck =>
  (fields) =>
    fields.provider === FREEAPI_PROVIDER && fields.apiBaseUrl.trim().length < length ? "short-base-url" : null;

interface AgentFormSpec {
  readonly start: Partial<AgentSetupFields>;
  readonly checks: readonly AgentSetupCheck[];
  /** The providers offered; attaching offers none. */
  readonly presets: readonly ProviderPreset[];
  readonly heartbeat: { readonly min: number; readonly max: number };
}

const CEO = { name: "CEO", handle: "ceo" } as const;
const CEO_PROVIDER = { title: "Chief Executive Officer", provider: "anthropic", model: "claude-sonnet-5" } as const;

const FORMS: Readonly<Record<AgentFormKind, AgentFormSpec>> = {
  install: {
    start: { ...CEO, ...CEO_PROVIDER, heartbeat: "180" },
    checks: [hasName, handleOfAtLeast(1), keyOfAtLeast(1)],
    presets: installProviderPresets,
    heartbeat: { min: 15, max: 3600 },
  },
  attach: {
    start: { ...CEO, heartbeat: "60" },
    checks: [hasName, handleOfAtLeast(1)],
    presets: [],
    heartbeat: { min: 5, max: 3600 },
  },
  "first-agent": {
    start: { ...CEO, ...CEO_PROVIDER },
    checks: [hasName, handleOfAtLeast(2), keyOfAtLeast(10), freeapiBaseUrlOfAtLeast(10)],
    presets: signupProviderPresets,
    /** Shows no heartbeat field: it always sends 180 s. */
    heartbeat: { min: 180, max: 180 },
  },
  "add-report": {
    start: { provider: FREEAPI_PROVIDER, apiBaseUrl: "http://127.0.0.1:3200/v1" },
    checks: [hasName, handleOfAtLeast(2), keyOfAtLeast(10)],
    presets: installProviderPresets,
    /** Shows no heartbeat field: it always sends 180 s. */
    heartbeat: { min: 180, max: 180 },
  },
};

const BLANK: AgentSetupFields = {
  name: "",
  handle: "",
  title: "",
  brief: defaultAgentBrief,
  runtime: "hermes",
  provider: "anthropic",
  model: "",
  apiKey: "",
  apiBaseUrl: "",
  heartbeat: "180",
  channelIds: [],
  adapter: "socket",
  callbackUrl: "",
};

export function agentSetupStart(form: AgentFormKind): AgentSetupFields {
  return { ...BLANK, ...FORMS[form].start };
}

export function agentHeartbeatBounds(form: AgentFormKind): AgentFormSpec["heartbeat"] {
  return FORMS[form].heartbeat;
}

export function agentProviderPresets(form: AgentFormKind): readonly ProviderPreset[] {
  return FORMS[form].presets;
}

/**
 * One change to a form. The handle keeps only the characters a handle may hold; a runtime or
 * provider change moves the model along as the form's presets say.
 */
export function updateAgentSetup(form: AgentFormKind, fields: AgentSetupFields, change: AgentSetupChange): AgentSetupFields {
  const presets = FORMS[form].presets;
  const choice = { provider: fields.provider, model: fields.model };
  if (change.field === "handle") return { ...fields, handle: agentHandle(change.value) };
  if (change.field === "runtime") return { ...fields, ...changeRuntime(choice, change.value, presets), runtime: change.value };
  if (change.field === "provider") return { ...fields, ...changeProvider(choice, change.value, presets) };
  return { ...fields, [change.field]: change.value };
}

/** The first check of the form that the fields fail, or null when they may be sent. */
export function agentSetupProblem(form: AgentFormKind, fields: AgentCheckedFields): AgentSetupProblem | null {
  for (const check of FORMS[form].checks) {
    const problem = check(fields);
    if (problem !== null) return problem;
  }
  return null;
}

/** Where each form sends its fields, with what the fields alone do not say. */
export type AgentSetupTarget =
  | { readonly form: "install" | "first-agent" }
  | { readonly form: "add-report"; readonly reportsTo: string }
  | { readonly form: "attach"; readonly kind: AttachKind };

export type AgentSetupRequest = AgentInstallRequest | { readonly path: "/agents"; readonly body: Record<string, unknown> };

/** The request a form sends: the org chart's install goes without brief, model and channels. */
export function agentSetupRequest(target: AgentSetupTarget, fields: AgentSetupFields): AgentSetupRequest {
  const { min, max } = FORMS[target.form].heartbeat;
  const heartbeatIntervalSec = clampHeartbeat(Number(fields.heartbeat), min, max);
  if (target.form === "attach") {
    return { path: "/agents", body: agentAttachRequest({ ...fields, kind: target.kind, heartbeatIntervalSec }) };
  }
  const install = { ...fields, heartbeatIntervalSec };
  if (target.form === "add-report") {
    return agentInstallRequest({ ...install, brief: undefined, model: undefined, channelIds: undefined, reportsTo: target.reportsTo });
  }
  return agentInstallRequest(install);
}
