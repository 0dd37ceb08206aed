import { isRecord, MalformedReply } from "../api/index.ts";

/** The adapters an attached agent connects through. */
export type AttachAdapter = "socket" | "webhook";
export type AttachKind = "hermes" | "openclaw" | "custom";

export interface AgentRuntime {
  readonly id: AttachKind;
  readonly name: string;
  readonly adapter: AttachAdapter;
  readonly blurb: string;
}

export const agentRuntimes: readonly AgentRuntime[] = [
  {
    id: "hermes",
    name: "Hermes",
    adapter: "socket",
    blurb: "Nous Research's agent. Socket mode opens an outbound WS, so it works behind firewalls.",
  },
  {
    id: "openclaw",
    name: "OpenClaw",
    adapter: "webhook",
    blurb: "Self-hosted gateway. You give it a webhook URL; we'll POST heartbeats there.",
  },
  {
    id: "custom",
    name: "Custom",
    adapter: "socket",
    blurb: "Anything that speaks HTTP or WebSocket. Pick the adapter on the next step.",
  },
];

export const WEBHOOK_PLACEHOLDER = "https://your-agent.example.com/webhook";

/** The chat server's agent socket: its origin with "http" turned into "ws", then "/agent-socket". */
export function socketAddress(origin: string): string {
  return `${origin.replace(/^http/, "ws")}/agent-socket`;
}

/** Always single-quoted for a POSIX shell; a quote inside becomes '\''. */
export function shellQuote(value: string): string {
  return `'${value.replace(/'/g, `'\\''`)}'`;
}

const PLAIN_WORD = /^[A-Za-z0-9_./:=@%+,-]+$/;

/** The value as one shell word: bare when nothing in it is special to the shell, else quoted. */
export function shellWord(value: string): string {
  return PLAIN_WORD.test(value) ? value : shellQuote(value);
}

export interface AttachedAgent {
  readonly id: string;
  readonly handle: string;
  readonly botToken: string;
}

const nonEmpty = (value: unknown): value is string => typeof value === "string" && value !== "";

/**
 * The reply of POST "/agents". Without the agent's id or its token there is
 * nothing to connect: the attach counts as failed. A reply without the
 * handle still shows its token, the one time it can be shown, under the
 * handle that was sent.
 */
export function attachedAgentOf(reply: unknown, sentHandle: string): AttachedAgent {
  const fields = isRecord(reply) ? reply : {};
  const { id, botToken, handle } = fields;
  if (!nonEmpty(id)) throw new MalformedReply("id");
  if (!nonEmpty(botToken)) throw new MalformedReply("botToken");
  return { id, botToken, handle: nonEmpty(handle) ? handle : sentHandle };
}

export function installSkillCommand(origin: string, agent: AttachedAgent): string {
  const url = `${origin}/api/public/attach-install/${encodeURIComponent(agent.id)}?token=${encodeURIComponent(agent.botToken)}`;
  return `curl -fsSL ${shellQuote(url)} | bash`;
}

export function startRuntimeCommand(kind: AttachKind, origin: string, agent: AttachedAgent): string {
  const token = shellWord(agent.botToken);
  const socket = shellWord(socketAddress(origin));
  if (kind === "hermes") {
    return `# On the host where Hermes runs:\nhermes gateway setup --platform quenderlyn --token ${token} --wss-url ${socket}`;
  }
  return `QD_BOT_TOKEN=${token} QD_WSS_URL=${socket} node your-bridge.mjs`;
}

export function registerWebhookCommand(origin: string, agent: AttachedAgent): string {
  const url = shellWord(`${origin}/api/agents/${encodeURIComponent(agent.id)}/register`);
  const header = `Authorization: Bearer ${agent.botToken}`;
  const headerWord = PLAIN_WORD.test(agent.botToken) ? `"${header}"` : shellQuote(header);
  const data = shellQuote(JSON.stringify({ callbackUrl: WEBHOOK_PLACEHOLDER }).replace(":", ": "));
  return `curl -X POST ${url} \\\n  -H ${headerWord} \\\n  -d ${data}`;
}

/** The copy fields of the token panel, in the order they are shown. */
export interface AttachCommand {
  readonly label: string;
  readonly text: string;
  readonly note?: "skill";
}

export function attachCommands(kind: AttachKind, adapter: AttachAdapter, origin: string, agent: AttachedAgent): readonly AttachCommand[] {
  const commands: AttachCommand[] = [{ label: "Bot token (keep secret)", text: agent.botToken }];
  if (kind === "hermes") {
    commands.push({
      label: "Install skill + MCP on the Hermes host (one-liner)",
      text: installSkillCommand(origin, agent),
      note: "skill",
    });
  }
  if (adapter === "socket") {
    commands.push({ label: "Start the agent runtime", text: startRuntimeCommand(kind, origin, agent) });
  } else {
    commands.push({ label: "Register the webhook", text: registerWebhookCommand(origin, agent) });
  }
  return commands;
}

export interface AttachInput {
  readonly name: string;
  readonly handle: string;
  readonly kind: AttachKind;
  readonly adapter: AttachAdapter;
  readonly model: string;
  readonly brief: string;
  readonly heartbeatIntervalSec: number;
  readonly callbackUrl: string;
  readonly channelIds: readonly string[];
}

/** The body of POST "/agents". */
export function agentAttachRequest(input: AttachInput): Record<string, unknown> {
  const body: Record<string, unknown> = {
    name: input.name,
    handle: input.handle,
    kind: input.kind,
    adapter: input.adapter,
  };
  if (input.model !== "") body["model"] = input.model;
  body["brief"] = input.brief;
  body["heartbeatIntervalSec"] = input.heartbeatIntervalSec;
  if (input.adapter === "webhook" && input.callbackUrl !== "") body["callbackUrl"] = input.callbackUrl;
  body["channelIds"] = [...input.channelIds];
  return body;
}
