/** The runtimes the server can install an agent into; each has its own install endpoint. */
export type InstallRuntime = "hermes" | "openclaw";

export const defaultInstallRuntime: InstallRuntime = "hermes";

export const installRuntimeLabels: Readonly<Record<InstallRuntime, string>> = {
  hermes: "Hermes",
  openclaw: "OpenClaw",
};

export type ProviderId = "anthropic" | "openrouter" | "openai-codex" | "nous" | "custom:freeapi";

export interface ProviderPreset {
  readonly id: ProviderId;
  readonly label: string;
  /** Empty when the provider picks its own model. */
  readonly defaultModel: string;
  readonly hint: string;
  readonly keyPlaceholder: string;
}

/** The provider that proxies other providers; it needs a base URL and takes a unified key. */
export const FREEAPI_PROVIDER: ProviderId = "custom:freeapi";
export const FREEAPI_REPOSITORY = "https://github.com/freellmapi/freellmapi";
export const FREEAPI_LOOPBACK_BASE_URL = "http://127.0.0.1:3001/v1";
export const FREEAPI_KEY_PREFIX = "fla-";

/** The sign-up wizard's copy of the presets. */
export const signupProviderPresets: readonly ProviderPreset[] = [
  {
    id: "anthropic",
    label: "Anthropic (Claude)",
    defaultModel: "claude-sonnet-5",
    hint: "Key from console.anthropic.com",
    keyPlaceholder: "sk-ant-…",
  },
  {
    id: "openrouter",
    label: "OpenRouter",
    defaultModel: "anthropic/claude-sonnet-5",
    hint: "Routes to hundreds of models.",
    keyPlaceholder: "sk-or-…",
  },
  {
    id: "openai-codex",
    label: "OpenAI",
    defaultModel: "gpt-4o",
    hint: "Key from platform.openai.com",
    keyPlaceholder: "sk-…",
  },
  {
    id: "nous",
    label: "Nous (hosted Hermes)",
    defaultModel: "",
    hint: "Portal token from portal.nousresearch.com",
    keyPlaceholder: "paste your token",
  },
  {
    id: "custom:freeapi",
    label: "FreeLLMAPI (self-hosted)",
    defaultModel: "gemini-2.5-pro",
    hint: "An OpenAI-compatible proxy you run yourself: set it up from the FreeLLMAPI repository, then paste its base URL and unified key.",
    keyPlaceholder: `${FREEAPI_KEY_PREFIX}…`,
  },
];

/** The install form's copy: other hints, and a generic key placeholder where no prefix is shown. */
export const installProviderPresets: readonly ProviderPreset[] = signupProviderPresets.map((preset) => {
  switch (preset.id) {
    case "anthropic":
      return { ...preset, hint: "API key from console.anthropic.com" };
    case "openai-codex":
      return { ...preset, hint: "API key from platform.openai.com" };
    case "custom:freeapi":
      return { ...preset, hint: `OpenAI-compatible proxy (${FREEAPI_REPOSITORY})` };
    case "nous":
    case "openrouter":
      return { ...preset, keyPlaceholder: "paste your key" };
  }
});

/** The presets a runtime offers: "nous" runs only inside Hermes. */
export function presetsForRuntime(presets: readonly ProviderPreset[], runtime: InstallRuntime): readonly ProviderPreset[] {
  return presets.filter((preset) => preset.id !== "nous" || runtime === "hermes");
}

export function presetOf(presets: readonly ProviderPreset[], provider: ProviderId): ProviderPreset | undefined {
  return presets.find((preset) => preset.id === provider);
}

export interface ProviderChoice {
  readonly provider: ProviderId;
  readonly model: string;
}

/**
 * Picks another provider. A model that is empty or still some preset's default follows the new
 * provider's default; a model the person typed survives.
 */
export function changeProvider(choice: ProviderChoice, provider: ProviderId, presets: readonly ProviderPreset[]): ProviderChoice {
  const untouched = choice.model === "" || presets.some((preset) => preset.defaultModel === choice.model);
  const model = untouched ? (presetOf(presets, provider)?.defaultModel ?? "") : choice.model;
  return { provider, model };
}

/**
 * Picks another runtime. A provider the runtime does not offer falls back to the runtime's first
 * preset, with the model rule of a provider change.
 */
export function changeRuntime(choice: ProviderChoice, runtime: InstallRuntime, presets: readonly ProviderPreset[]): ProviderChoice {
  const offered = presetsForRuntime(presets, runtime);
  if (offered.some((preset) => preset.id === choice.provider)) return choice;
  const first = offered[0];
  return first === undefined ? choice : changeProvider(choice, first.id, presets);
}
