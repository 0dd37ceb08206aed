import { describe, expect, it, vi } from "vitest";
import { createConsentStore } from "./consent.ts";
import { recordInstallState } from "./installState.ts";
import { FIRST_RUN_SENT_KEY, INSTALL_STATE_KEY, USAGE_STATS_KEY, type TelemetryStorage } from "./storageKeys.ts";
import { memoryStorage } from "../state/testing/memoryStorage.ts";
import { createUsageStats, type UsageEvent } from "./usageStats.ts";

interface Options {
  readonly consent?: boolean;
  readonly shell?: boolean;
  readonly storage?: TelemetryStorage | null;
}

/** One page load over the given storage. */
function pageLoad({ consent = true, shell = true, storage = memoryStorage() }: Options = {}) {
  const post = vi.fn((_address: string, _body: string) => undefined);
  let consented = consent;
  const stats = createUsageStats({
    endpoint: () => "https://chat.example/api/telemetry/feature",
    post,
    consent: () => consented,
    appVersion: "web",
    os: "Win32",
    shell,
    storage,
  });
  const features = (): string[] => post.mock.calls.map(([, body]) => (JSON.parse(body) as UsageEvent).feature);
  return { stats, post, features, setConsent: (value: boolean) => (consented = value) };
}

describe("createUsageStats track", () => {
  it("sends the event body to the feature endpoint with consent", () => {
    const { stats, post } = pageLoad({ shell: false });
    stats.setAppVersion(" 2.0.1 ");
    expect(stats.track("auth.login.failed", { provider: "github", reason: "expired" })).toBe(true);
    expect(post.mock.calls[0]?.[0]).toBe("https://chat.example/api/telemetry/feature");
    expect(JSON.parse(post.mock.calls[0]?.[1] ?? "")).toEqual({
      consent: true,
      feature: "auth.login.failed",
      metadata: { provider: "github", reason: "expired" },
      appVersion: "2.0.1",
      os: "Win32",
      shell: false,
    });
  });

  it("leaves metadata out when none is given", () => {
    const { stats, post } = pageLoad();
    stats.track("auth.login.clicked");
    expect(JSON.parse(post.mock.calls[0]?.[1] ?? "")).not.toHaveProperty("metadata");
  });

  it("sends nothing without consent", () => {
    const { stats, post } = pageLoad({ consent: false });
    expect(stats.track("auth.login.clicked", { provider: "google" })).toBe(false);
    stats.noteFirstRun();
    expect(post).not.toHaveBeenCalled();
  });

  it("sends the first 30 events of a page load only", () => {
    const { stats, post } = pageLoad();
    const answers = Array.from({ length: 31 }, () => stats.track("auth.login.clicked", { provider: "email" }));
    expect(answers.filter(Boolean)).toHaveLength(30);
    expect(answers[30]).toBe(false);
    expect(post).toHaveBeenCalledTimes(30);
    expect(stats.count()).toBe(30);
  });

  it("answers false without throwing when posting fails", () => {
    const { stats, post } = pageLoad();
    post.mockImplementation(() => {
      throw new Error("post failed");
    });
    expect(stats.track("auth.login.cancelled", { provider: "google" })).toBe(false);
    expect(stats.count()).toBe(0);
  });
});

describe("createUsageStats noteFirstRun", () => {
  it.each<[string, Options, Record<string, string>, string[]]>([
    ["a fresh installation inside the shell", {}, { [INSTALL_STATE_KEY]: "fresh" }, ["app.first_run"]],
    ["an existing installation", {}, { [INSTALL_STATE_KEY]: "existing" }, []],
    ["an unknown install state", {}, {}, []],
    ["a first run already sent", {}, { [INSTALL_STATE_KEY]: "fresh", [FIRST_RUN_SENT_KEY]: "1" }, []],
    ["a browser page", { shell: false }, { [INSTALL_STATE_KEY]: "fresh" }, []],
    ["no consent", { consent: false }, { [INSTALL_STATE_KEY]: "fresh" }, []],
  ])("on %s sends %j", (_case, options, initial, expected) => {
    const storage = memoryStorage(initial);
    const { stats, features } = pageLoad({ ...options, storage });
    stats.noteFirstRun();
    stats.noteFirstRun();
    expect(features()).toEqual(expected);
  });

  it.each([
    ["throwing", memoryStorage({}, true)],
    ["absent", null],
  ])("sends nothing over %s storage", (_case, storage) => {
    const { stats, post } = pageLoad({ storage });
    expect(() => stats.noteFirstRun()).not.toThrow();
    expect(post).not.toHaveBeenCalled();
  });

  it("sends the first run once per fresh installation, across reloads", () => {
    const storage = memoryStorage();
    recordInstallState(storage);
    const first = pageLoad({ storage, consent: false });
    const consent = createConsentStore(storage);
    consent.set(true);
    first.setConsent(consent.get());
    first.stats.noteFirstRun();
    expect(first.features()).toEqual(["app.first_run"]);

    recordInstallState(storage);
    const reloaded = pageLoad({ storage, consent: createConsentStore(storage).get() });
    reloaded.stats.noteFirstRun();
    expect(reloaded.post).not.toHaveBeenCalled();
    expect(storage.items.get(USAGE_STATS_KEY)).toBe("1");
  });

  it("never sends the first run when storage held keys before the first start", () => {
    const storage = memoryStorage({ "tallowin.theme": "dark" });
    recordInstallState(storage);
    const { stats, post } = pageLoad({ storage });
    stats.noteFirstRun();
    expect(storage.items.get(INSTALL_STATE_KEY)).toBe("existing");
    expect(post).not.toHaveBeenCalled();
  });
});
