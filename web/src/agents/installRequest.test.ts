import { describe, expect, it } from "vitest";
import { agentInstallRequest, clampHeartbeat, defaultAgentBrief, type AgentInstallInput } from "./installRequest.ts";

const START: AgentInstallInput = {
  runtime: "hermes",
  name: "CEO",
  handle: "ceo",
  title: "Chief Executive Officer",
  provider: "anthropic",
  apiKey: "sk-ant-0123456789",
  apiBaseUrl: "",
  heartbeatIntervalSec: 180,
  brief: defaultAgentBrief,
  model: "claude-sonnet-5",
  channelIds: ["c_general"],
};

describe("agentInstallRequest", () => {
  it("a Hermes install with the starting values", () => {
    expect(agentInstallRequest(START)).toEqual({
      path: "/agents/install-hermes",
      body: {
        name: "CEO",
        handle: "ceo",
        title: "Chief Executive Officer",
        brief: defaultAgentBrief,
        provider: "anthropic",
        apiKey: "sk-ant-0123456789",
        model: "claude-sonnet-5",
        heartbeatIntervalSec: 180,
        channelIds: ["c_general"],
        apiKeyLabel: "CEO (anthropic)",
      },
    });
  });

  it.each<[string, Partial<AgentInstallInput>, Record<string, unknown>, readonly string[]]>([
    ["OpenClaw goes to its own endpoint without a key label", { runtime: "openclaw" }, {}, ["apiKeyLabel"]],
    [
      "FreeLLMAPI sends the base URL and the hidden model",
      { provider: "custom:freeapi", apiBaseUrl: "http://127.0.0.1:3001/v1", model: "gemini-2.5-pro" },
      { apiBaseUrl: "http://127.0.0.1:3001/v1", model: "gemini-2.5-pro", apiKeyLabel: "CEO (custom:freeapi)" },
      [],
    ],
    ["a base URL of another provider is not sent", { apiBaseUrl: "http://x/v1" }, {}, ["apiBaseUrl"]],
    ["an empty title and model are left out", { title: "", model: "" }, {}, ["title", "model"]],
    [
      "the org-chart variant: reportsTo, no brief, model or channels",
      { brief: undefined, model: undefined, channelIds: undefined, reportsTo: "m_ada" },
      { reportsTo: "m_ada" },
      ["brief", "model", "channelIds"],
    ],
    ["the key is sent as typed", { apiKey: "  spaced key  " }, { apiKey: "  spaced key  " }, []],
  ])("%s", (_name, change, present, absent) => {
    const request = agentInstallRequest({ ...START, ...change });
    expect(request.path).toBe(change.runtime === "openclaw" ? "/agents/install-openclaw" : "/agents/install-hermes");
    expect(request.body).toMatchObject(present);
    for (const key of absent) expect(request.body).not.toHaveProperty(key);
  });
});

describe("clampHeartbeat", () => {
  it.each([
    [180, 180],
    [3, 15],
    [9999, 3600],
    [Number.NaN, 15],
    [60.6, 61],
  ])("%s gives %s within 15..3600", (value, expected) => {
    expect(clampHeartbeat(value, 15, 3600)).toBe(expected);
  });
});
