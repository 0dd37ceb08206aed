import { describe, expect, it } from "vitest";
import { agentHandle } from "./agentHandle.ts";
import {
  changeProvider,
  changeRuntime,
  installProviderPresets,
  presetsForRuntime,
  signupProviderPresets,
  type ProviderId,
} from "./providerPresets.ts";

describe("provider presets", () => {
  it.each([
    ["anthropic", "Anthropic (Claude)", "claude-sonnet-5"],
    ["openrouter", "OpenRouter", "anthropic/claude-sonnet-5"],
    ["openai-codex", "OpenAI", "gpt-4o"],
    ["nous", "Nous (hosted Hermes)", ""],
    ["custom:freeapi", "FreeLLMAPI (self-hosted)", "gemini-2.5-pro"],
  ])("%s: %s with default model %j, the same in both copies", (id, label, model) => {
    for (const presets of [signupProviderPresets, installProviderPresets]) {
      expect(presets.find((preset) => preset.id === id)).toMatchObject({ label, defaultModel: model });
    }
  });

  it("keeps the order of the list", () => {
    expect(signupProviderPresets.map((preset) => preset.id)).toEqual(["anthropic", "openrouter", "openai-codex", "nous", "custom:freeapi"]);
  });

  it.each([
    ["anthropic", "sk-ant-…", "sk-ant-…"],
    ["openrouter", "sk-or-…", "paste your key"],
    ["openai-codex", "sk-…", "sk-…"],
    ["nous", "paste your token", "paste your key"],
  ])("key placeholder of %s: sign-up %j, install form %j", (id, signup, install) => {
    expect(signupProviderPresets.find((preset) => preset.id === id)?.keyPlaceholder).toBe(signup);
    expect(installProviderPresets.find((preset) => preset.id === id)?.keyPlaceholder).toBe(install);
  });

  it("offers nous with Hermes only", () => {
    expect(presetsForRuntime(signupProviderPresets, "hermes").map((preset) => preset.id)).toContain("nous");
    expect(presetsForRuntime(signupProviderPresets, "openclaw").map((preset) => preset.id)).not.toContain("nous");
  });
});

describe("changeProvider", () => {
  it.each<[string, ProviderId, string, ProviderId, string]>([
    ["an untouched default follows the new provider", "anthropic", "claude-sonnet-5", "openai-codex", "gpt-4o"],
    ["a typed model survives", "anthropic", "claude-opus-x", "openai-codex", "claude-opus-x"],
    ["an empty model takes the new default", "nous", "", "anthropic", "claude-sonnet-5"],
    ["another preset's default counts as untouched", "openrouter", "gpt-4o", "custom:freeapi", "gemini-2.5-pro"],
    ["a provider without a default empties an untouched model", "anthropic", "claude-sonnet-5", "nous", ""],
  ])("%s", (_name, from, model, to, expected) => {
    expect(changeProvider({ provider: from, model }, to, signupProviderPresets)).toEqual({ provider: to, model: expected });
  });
});

describe("changeRuntime", () => {
  it.each<[string, ProviderId, string, "hermes" | "openclaw", ProviderId, string]>([
    ["nous is not offered by OpenClaw: the first preset and its model", "nous", "", "openclaw", "anthropic", "claude-sonnet-5"],
    ["nous with a typed model keeps the model", "nous", "hermes-4", "openclaw", "anthropic", "hermes-4"],
    ["an offered provider stays as it is", "openrouter", "x/y", "openclaw", "openrouter", "x/y"],
    ["back to Hermes changes nothing", "anthropic", "claude-sonnet-5", "hermes", "anthropic", "claude-sonnet-5"],
  ])("%s", (_name, provider, model, runtime, expectedProvider, expectedModel) => {
    expect(changeRuntime({ provider, model }, runtime, installProviderPresets)).toEqual({
      provider: expectedProvider,
      model: expectedModel,
    });
  });
});

describe("agentHandle", () => {
  it.each([
    ["My.Agent!", "my.agent"],
    ["Ada L!", "adal"],
    ["ceo_2-x", "ceo_2-x"],
    ["Ünïcode @you", "ncodeyou"],
    ["", ""],
  ])("%j becomes %j", (typed, handle) => {
    expect(agentHandle(typed)).toBe(handle);
  });
});
