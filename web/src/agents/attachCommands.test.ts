import { describe, expect, it } from "vitest";
import {
  agentAttachRequest,
  attachCommands,
  installSkillCommand,
  registerWebhookCommand,
  socketAddress,
  startRuntimeCommand,
  type AttachInput,
} from "./attachCommands.ts";

const AGENT = { id: "ag_1", handle: "ceo", botToken: "tok_abc-123" };
const ORIGIN = "https://chat.example.com";

describe("socketAddress", () => {
  it.each([
    ["https://chat.example.com", "wss://chat.example.com/agent-socket"],
    ["http://localhost:8080", "ws://localhost:8080/agent-socket"],
  ])("%s gives %s", (origin, address) => {
    expect(socketAddress(origin)).toBe(address);
  });
});

describe("the copied commands", () => {
  it("as they read for plain values", () => {
    expect(installSkillCommand(ORIGIN, AGENT)).toBe(
      "curl -fsSL 'https://chat.example.com/api/public/attach-install/ag_1?token=tok_abc-123' | bash",
    );
    expect(startRuntimeCommand("hermes", ORIGIN, AGENT)).toBe(
      "# On the host where Hermes runs:\nhermes gateway setup --platform quenderlyn --token tok_abc-123 --wss-url wss://chat.example.com/agent-socket",
    );
    expect(startRuntimeCommand("custom", ORIGIN, AGENT)).toBe(
      "QD_BOT_TOKEN=tok_abc-123 QD_WSS_URL=wss://chat.example.com/agent-socket node your-bridge.mjs",
    );
    expect(registerWebhookCommand(ORIGIN, AGENT)).toBe(
      [
        "curl -X POST https://chat.example.com/api/agents/ag_1/register \\",
        '  -H "Authorization: Bearer tok_abc-123" \\',
        `  -d '{"callbackUrl": "https://your-agent.example.com/webhook"}'`,
      ].join("\n"),
    );
  });

  // A value that tried to escape its place would end the quoted word or start a new command.
  it.each([
    ["a single quote", "a'b; rm -rf ~"],
    ["spaces", "a b c"],
    ["a dollar sign", "$(whoami)$HOME"],
    ["a newline", "x\nrm -rf ~"],
    ["a double quote and backtick", 'x"`id`'],
  ])("a token with %s stays one word of each command", (_name, botToken) => {
    const agent = { ...AGENT, id: "ag/../x?y", botToken };
    const quoted = `'${botToken.replace(/'/g, `'\\''`)}'`;
    const skill = installSkillCommand(ORIGIN, agent);
    expect(skill).toBe(
      `curl -fsSL 'https://chat.example.com/api/public/attach-install/${encodeURIComponent(agent.id)}?token=${encodeURIComponent(botToken).replace(/'/g, `'\\''`)}' | bash`,
    );
    expect(skill).not.toContain(" rm ");
    expect(startRuntimeCommand("hermes", ORIGIN, agent)).toContain(`--token ${quoted} --wss-url`);
    expect(startRuntimeCommand("openclaw", ORIGIN, agent)).toBe(
      `QD_BOT_TOKEN=${quoted} QD_WSS_URL=wss://chat.example.com/agent-socket node your-bridge.mjs`,
    );
    const webhook = registerWebhookCommand(ORIGIN, agent);
    expect(webhook).toContain(`/api/agents/${encodeURIComponent(agent.id)}/register \\`);
    expect(webhook).toContain(`  -H 'Authorization: Bearer ${botToken.replace(/'/g, `'\\''`)}' \\`);
  });

  it.each([
    ["hermes", "socket", ["Bot token (keep secret)", "Install skill + MCP on the Hermes host (one-liner)", "Start the agent runtime"]],
    ["openclaw", "webhook", ["Bot token (keep secret)", "Register the webhook"]],
    ["custom", "socket", ["Bot token (keep secret)", "Start the agent runtime"]],
    ["custom", "webhook", ["Bot token (keep secret)", "Register the webhook"]],
  ] as const)("%s over %s shows %j", (kind, adapter, labels) => {
    const commands = attachCommands(kind, adapter, ORIGIN, AGENT);
    expect(commands.map((command) => command.label)).toEqual(labels);
    expect(commands[0]?.text).toBe(AGENT.botToken);
  });
});

describe("agentAttachRequest", () => {
  const input: AttachInput = {
    name: "CEO",
    handle: "ceo",
    kind: "custom",
    adapter: "webhook",
    model: "",
    brief: "b",
    heartbeatIntervalSec: 60,
    callbackUrl: "",
    channelIds: [],
  };
  it.each<[string, Partial<AttachInput>, Record<string, unknown>, readonly string[]]>([
    ["webhook with an empty URL sends no callbackUrl", {}, { adapter: "webhook" }, ["callbackUrl", "model"]],
    ["webhook with a URL sends it", { callbackUrl: "https://a/h" }, { callbackUrl: "https://a/h" }, []],
    ["socket never sends a URL", { adapter: "socket", callbackUrl: "https://a/h" }, {}, ["callbackUrl"]],
    ["a model is sent when given", { model: "gemini-2.5-pro" }, { model: "gemini-2.5-pro" }, []],
  ])("%s", (_name, change, present, absent) => {
    const body = agentAttachRequest({ ...input, ...change });
    expect(body).toMatchObject({ name: "CEO", handle: "ceo", kind: "custom", heartbeatIntervalSec: 60, channelIds: [], ...present });
    for (const key of absent) expect(body).not.toHaveProperty(key);
  });
});
