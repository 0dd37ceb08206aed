import { describe, expect, it } from "vitest";
import {
  agentSetupProblem,
  agentSetupRequest,
  agentSetupStart,
  updateAgentSetup,
  type AgentCheckedFields,
  type AgentFormKind,
  type AgentSetupProblem,
} from "./agentSetupForm.ts";
import { defaultAgentBrief } from "./installRequest.ts";

describe("agentSetupProblem", () => {
  const filled: AgentCheckedFields = { name: "CEO", handle: "ceo", provider: "anthropic", apiKey: "0123456789", apiBaseUrl: "" };
  const freeapi: Partial<AgentCheckedFields> = { provider: "custom:freeapi" };
  type Expected = Readonly<Record<AgentFormKind, AgentSetupProblem | null>>;
  const all = (problem: AgentSetupProblem | null): Expected => ({
    install: problem,
    attach: problem,
    "first-agent": problem,
    "add-report": problem,
  });

  it.each<[string, Partial<AgentCheckedFields>, Expected]>([
    ["every field filled", {}, all(null)],
    ["no name", { name: "" }, all("no-name")],
    ["no handle", { handle: "" }, all("short-handle")],
    ["a handle of one", { handle: "c" }, { install: null, attach: null, "first-agent": "short-handle", "add-report": "short-handle" }],
    ["no key: attaching needs none", { apiKey: "" }, { ...all("short-key"), attach: null }],
    ["a key of nine", { apiKey: "012345678" }, { install: null, attach: null, "first-agent": "short-key", "add-report": "short-key" }],
    ["a key of ten spaces counts as typed", { apiKey: " ".repeat(10) }, all(null)],
    [
      "FreeLLMAPI without a base URL: only sign-up asks for one",
      { ...freeapi, apiBaseUrl: "" },
      { install: null, attach: null, "first-agent": "short-base-url", "add-report": null },
    ],
    [
      "FreeLLMAPI with nine characters after trimming",
      { ...freeapi, apiBaseUrl: "  http://ab  " },
      { ...all(null), "first-agent": "short-base-url" },
    ],
    ["FreeLLMAPI with a base URL of ten", { ...freeapi, apiBaseUrl: "http://a:1/" }, all(null)],
    ["another provider needs no base URL", { apiBaseUrl: "" }, all(null)],
    ["the first failing check is the reason", { name: "", handle: "c", apiKey: "" }, all("no-name")],
  ])("%s", (_name, change, expected) => {
    const fields = { ...filled, ...change };
    for (const form of Object.keys(expected) as AgentFormKind[]) {
      expect({ form, problem: agentSetupProblem(form, fields) }).toEqual({ form, problem: expected[form] });
    }
  });
});

describe("agentSetupRequest", () => {
  const withKey = (form: AgentFormKind) => ({ ...agentSetupStart(form), apiKey: "sk-0123456789" });

  it("installing from the starting fields", () => {
    expect(agentSetupRequest({ form: "install" }, withKey("install"))).toEqual({
      path: "/agents/install-hermes",
      body: {
        name: "CEO",
        handle: "ceo",
        title: "Chief Executive Officer",
        brief: defaultAgentBrief,
        provider: "anthropic",
        apiKey: "sk-0123456789",
        model: "claude-sonnet-5",
        heartbeatIntervalSec: 180,
        channelIds: [],
        apiKeyLabel: "CEO (anthropic)",
      },
    });
  });

  it("attaching from the starting fields, with the runtime's kind", () => {
    expect(agentSetupRequest({ form: "attach", kind: "openclaw" }, agentSetupStart("attach"))).toEqual({
      path: "/agents",
      body: {
        name: "CEO",
        handle: "ceo",
        kind: "openclaw",
        adapter: "socket",
        brief: defaultAgentBrief,
        heartbeatIntervalSec: 60,
        channelIds: [],
      },
    });
  });

  it("the first agent joins the given channels with the default brief and 180 s", () => {
    const fields = { ...withKey("first-agent"), runtime: "openclaw" as const, channelIds: ["c_general", "c_random"] };
    expect(agentSetupRequest({ form: "first-agent" }, fields)).toEqual({
      path: "/agents/install-openclaw",
      body: {
        name: "CEO",
        handle: "ceo",
        title: "Chief Executive Officer",
        brief: defaultAgentBrief,
        provider: "anthropic",
        apiKey: "sk-0123456789",
        model: "claude-sonnet-5",
        heartbeatIntervalSec: 180,
        channelIds: ["c_general", "c_random"],
      },
    });
  });

  it("the org chart's agent reports to its manager and sends no brief, model or channels", () => {
    const fields = { ...withKey("add-report"), name: "Scout", handle: "scout", model: "typed", channelIds: ["c1"] };
    expect(agentSetupRequest({ form: "add-report", reportsTo: "m_ada" }, fields)).toEqual({
      path: "/agents/install-hermes",
      body: {
        name: "Scout",
        handle: "scout",
        provider: "custom:freeapi",
        apiKey: "sk-0123456789",
        apiBaseUrl: "http://127.0.0.1:3200/v1",
        heartbeatIntervalSec: 180,
        reportsTo: "m_ada",
        apiKeyLabel: "Scout (custom:freeapi)",
      },
    });
  });

  it.each<[AgentFormKind, string, number]>([
    ["install", "3", 15],
    ["install", "99999", 3600],
    ["install", "", 15],
    ["install", "60.6", 61],
    ["attach", "2", 5],
    ["attach", "abc", 5],
    ["attach", "7200", 3600],
  ])("%s keeps a heartbeat of %j at %s", (form, heartbeat, sent) => {
    const target = form === "attach" ? ({ form, kind: "custom" } as const) : ({ form: "install" } as const);
    const request = agentSetupRequest(target, { ...agentSetupStart(form), heartbeat });
    expect(request.body["heartbeatIntervalSec"]).toBe(sent);
  });

  it("a webhook address goes only with the webhook adapter", () => {
    const fields = { ...agentSetupStart("attach"), callbackUrl: "https://agent.example.com/hook" };
    expect(agentSetupRequest({ form: "attach", kind: "custom" }, fields).body).not.toHaveProperty("callbackUrl");
    expect(agentSetupRequest({ form: "attach", kind: "custom" }, { ...fields, adapter: "webhook" }).body).toMatchObject({
      adapter: "webhook",
      callbackUrl: "https://agent.example.com/hook",
    });
  });
});

describe("updateAgentSetup", () => {
  it("keeps the handle to the characters a handle may hold, in every form", () => {
    for (const form of ["install", "attach", "first-agent", "add-report"] as const) {
      expect(updateAgentSetup(form, agentSetupStart(form), { field: "handle", value: "Ada L.!_x" }).handle).toBe("adal._x");
    }
  });

  it("sets a plain field as typed", () => {
    const fields = updateAgentSetup("install", agentSetupStart("install"), { field: "apiKey", value: "  key  " });
    expect(fields.apiKey).toBe("  key  ");
    expect(fields.name).toBe("CEO");
  });

  it("a provider change moves a default model along and keeps a typed one", () => {
    const start = agentSetupStart("install");
    expect(updateAgentSetup("install", start, { field: "provider", value: "openrouter" })).toMatchObject({
      provider: "openrouter",
      model: "anthropic/claude-sonnet-5",
    });
    const typed = { ...start, model: "my-model" };
    expect(updateAgentSetup("install", typed, { field: "provider", value: "openrouter" }).model).toBe("my-model");
  });

  it("a runtime that does not offer the provider falls back to its first", () => {
    const nous = updateAgentSetup("first-agent", agentSetupStart("first-agent"), { field: "provider", value: "nous" });
    expect(updateAgentSetup("first-agent", nous, { field: "runtime", value: "openclaw" })).toMatchObject({
      runtime: "openclaw",
      provider: "anthropic",
      model: "claude-sonnet-5",
    });
    const report = agentSetupStart("add-report");
    expect(updateAgentSetup("add-report", report, { field: "runtime", value: "openclaw" })).toMatchObject({
      runtime: "openclaw",
      provider: "custom:freeapi",
    });
  });
});
