import { afterEach, describe, expect, it, vi } from "vitest";
import { setServerOrigin } from "../api/origin.ts";
import type { TokenStore } from "../api/tokenStore.ts";
import { bootShell, ORIGIN_REJECTED, type BootShellOptions } from "./bootShell.ts";
import { flushTokenWrites } from "./bridgeHolder.ts";
import type { KeychainTokenStore } from "./keychainTokenStore.ts";
import type { NativeCrashRecord } from "./nativeCrashes.ts";
import { deferred, FakeBridge, shellRefusal, TEST_CONFIG } from "./testing/fakeBridge.ts";

function bootOptions(bridge: FakeBridge | null, overrides: Partial<BootShellOptions> = {}) {
  const installed: TokenStore[] = [];
  const mocks = {
    bridge,
    setServerOrigin: vi.fn((_origin: string) => true),
    onConfig: vi.fn(),
    setTokenStore: vi.fn((store: TokenStore) => void installed.push(store)),
    onLink: vi.fn(),
    onSecretDown: vi.fn(),
    onUpdate: vi.fn(),
    onUpdateError: vi.fn(),
    onNativeCrash: vi.fn<(record: NativeCrashRecord) => void>(),
    sessionMode: "token",
  } satisfies BootShellOptions;
  // Overridden members are not asserted on as mocks.
  const options = { ...mocks, ...overrides } as typeof mocks;
  return { options, installed };
}

const FULL_ORDER = [
  "shell_config",
  "secret_get",
  "listen shell://link",
  "listen shell://secret-down",
  "listen shell://update",
  "listen shell://update-error",
  "shell_ready",
  "crash_take",
];

afterEach(() => {
  setServerOrigin(null);
});

describe("bootShell handshake", () => {
  it("outside the shell touches nothing", async () => {
    const { options } = bootOptions(null);
    expect(await bootShell(options)).toEqual({ shell: false });
    expect(options.setServerOrigin).not.toHaveBeenCalled();
    expect(options.setTokenStore).not.toHaveBeenCalled();
  });

  it("runs every step in order and ends with the configuration", async () => {
    const bridge = new FakeBridge({ secret_get: () => "stored-token" });
    const { options, installed } = bootOptions(bridge);
    const result = await bootShell(options);
    expect(result).toEqual({ shell: true, ok: true, config: TEST_CONFIG });
    expect(bridge.log).toEqual(FULL_ORDER);
    expect(options.onConfig).toHaveBeenCalledWith(TEST_CONFIG);
    expect(options.setServerOrigin).toHaveBeenCalledWith(TEST_CONFIG.serverOrigin);
    expect(installed[0]?.get()).toBe("stored-token");
  });

  it("subscribes to update errors and takes crash reports only when asked to", async () => {
    const bridge = new FakeBridge();
    const { options } = bootOptions(bridge);
    const { onUpdateError: _u, onNativeCrash: _n, ...required } = options;
    await bootShell(required);
    expect(bridge.log).toEqual(FULL_ORDER.filter((entry) => entry !== "listen shell://update-error" && entry !== "crash_take"));
  });

  it.each<[string, FakeBridge, string]>([
    ["the shell refuses its address", new FakeBridge({ shell_config: () => shellRefusal("config: Insecure") }), "config: Insecure"],
    [
      "the command fails with an Error",
      new FakeBridge({
        shell_config: () => {
          throw new Error("Command shell_config not found");
        },
      }),
      "Command shell_config not found",
    ],
  ])("stops after shell_config when %s", async (_name, bridge, error) => {
    const { options } = bootOptions(bridge);
    expect(await bootShell(options)).toEqual({ shell: true, ok: false, error });
    expect(bridge.log).toEqual(["shell_config"]);
    expect(options.onConfig).not.toHaveBeenCalled();
  });

  it.each([
    ["an origin with a path", { ...TEST_CONFIG, serverOrigin: "https://chat.example.test/app" }],
    ["plain http to another host", { ...TEST_CONFIG, serverOrigin: "http://chat.example.test" }],
    ["a reply that is not an object", "https://chat.example.test"],
  ])("rejects %s and sends nothing after shell_config", async (_name, reply) => {
    const bridge = new FakeBridge({ shell_config: () => reply });
    const { options } = bootOptions(bridge, { setServerOrigin });
    expect(await bootShell(options)).toEqual({ shell: true, ok: false, error: ORIGIN_REJECTED });
    expect(bridge.log).toEqual(["shell_config"]);
    expect(options.setTokenStore).not.toHaveBeenCalled();
  });

  it.each([
    ["no installed fonts", {}, null],
    ["installed fonts that are not a list", { installedFonts: "Inter" }, null],
    ["a list with other values among the names", { installedFonts: ["Inter", 3, null, "Arial"] }, ["Inter", "Arial"]],
  ])("reads a reply with %s", async (_name, fonts, installedFonts) => {
    const { installedFonts: _given, ...rest } = TEST_CONFIG;
    const bridge = new FakeBridge({ shell_config: () => ({ ...rest, ...fonts }) });
    const { options } = bootOptions(bridge);
    await bootShell(options);
    expect(options.onConfig).toHaveBeenCalledWith({ ...rest, installedFonts });
  });

  it("gives the configuration to onConfig even when the origin is then refused", async () => {
    const bridge = new FakeBridge();
    const { options } = bootOptions(bridge, { setServerOrigin: () => false });
    await bootShell(options);
    expect(options.onConfig).toHaveBeenCalledWith(TEST_CONFIG);
  });

  it("goes on when onConfig throws or shell_ready fails", async () => {
    const bridge = new FakeBridge({ shell_ready: () => shellRefusal("boom") });
    const { options } = bootOptions(bridge, {
      onConfig: () => {
        throw new Error("telemetry broke");
      },
    });
    expect(await bootShell(options)).toMatchObject({ shell: true, ok: true });
    expect(bridge.log).toEqual(FULL_ORDER);
  });

  it("waits for the stored session before it installs the store and ends", async () => {
    const read = deferred();
    const bridge = new FakeBridge({ secret_get: () => read.promise });
    const { options, installed } = bootOptions(bridge);
    let finished = false;
    const booting = bootShell(options).then(() => (finished = true));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(finished).toBe(false);
    expect(options.setTokenStore).not.toHaveBeenCalled();
    expect(bridge.log).toEqual(["shell_config", "secret_get"]);
    read.resolve("late-token");
    await booting;
    expect(installed[0]?.get()).toBe("late-token");
  });

  it("boots with the store down when the keychain read fails, and still sends a later store", async () => {
    const bridge = new FakeBridge({ secret_get: () => shellRefusal("secret: keychain locked") });
    const { options, installed } = bootOptions(bridge);
    expect(await bootShell(options)).toMatchObject({ ok: true });
    const store = installed[0] as KeychainTokenStore;
    expect(store.isDown()).toBe(true);
    expect(options.onSecretDown).not.toHaveBeenCalled();
    store.set("new-session");
    expect(options.onSecretDown).toHaveBeenCalledTimes(1);
    await store.flush();
    expect(store.get()).toBe("new-session");
    expect(bridge.argsOf("secret_set")).toEqual([{ value: "new-session" }]);
  });

  it("in cookie mode keeps the session in memory and deletes the keychain's copy once", async () => {
    const bridge = new FakeBridge({ secret_get: () => "left-by-token-mode" });
    const { options, installed } = bootOptions(bridge, { sessionMode: "cookie" });
    expect(await bootShell(options)).toMatchObject({ ok: true });
    expect(bridge.log).toEqual(FULL_ORDER.map((entry) => (entry === "secret_get" ? "secret_delete" : entry)));
    const store = installed[0];
    expect(store?.get()).toBeNull();
    store?.set("from-device-login");
    store?.clear();
    store?.set("again");
    await flushTokenWrites();
    expect(store?.get()).toBe("again");
    expect(bridge.log.filter((entry) => entry.startsWith("secret_"))).toEqual(["secret_delete"]);
  });

  it.each([
    [{ pendingLinks: 0, secretDown: true }, 1],
    [{ pendingLinks: 0, secretDown: false }, 0],
    [{ pendingLinks: 0 }, 0],
  ])("learns from the ready reply %j whether the keychain went down before it listened", async (reply, notices) => {
    const bridge = new FakeBridge({ secret_get: () => "stored-token", shell_ready: () => reply });
    const { options } = bootOptions(bridge);
    expect(await bootShell(options)).toMatchObject({ ok: true });
    expect(options.onSecretDown).toHaveBeenCalledTimes(notices);
  });

  // After a sign-out's page load nobody is signed in: a keychain that failed while removing the
  // session has no sign-in to lose, until someone signs in again.
  it("tells of a keychain down before it listened only once someone is signed in", async () => {
    const bridge = new FakeBridge({ shell_ready: () => ({ pendingLinks: 0, secretDown: true }) });
    const { options, installed } = bootOptions(bridge);
    expect(await bootShell(options)).toMatchObject({ ok: true });
    expect(options.onSecretDown).not.toHaveBeenCalled();
    installed[0]?.set("signed-in-again");
    expect(options.onSecretDown).toHaveBeenCalledTimes(1);
  });

  // Nothing is kept in the keychain in cookie mode: the failure of the boot's delete of a
  // token-mode leftover is no one's concern.
  it("in cookie mode tells nothing of a keychain that is down", async () => {
    const bridge = new FakeBridge({
      secret_delete: () => shellRefusal("secret: unavailable"),
      shell_ready: () => ({ pendingLinks: 0, secretDown: true }),
    });
    const { options, installed } = bootOptions(bridge, { sessionMode: "cookie" });
    expect(await bootShell(options)).toMatchObject({ ok: true });
    bridge.emit("shell://secret-down", {});
    installed[0]?.set("from-device-login");
    expect(options.onSecretDown).not.toHaveBeenCalled();
  });

  it.each([
    ["a kept update", { pendingLinks: 0, secretDown: false, pendingUpdate: "2.0.0" }, [["2.0.0"]]],
    ["none", { pendingLinks: 0, secretDown: false }, []],
    ["a version that is no text", { pendingLinks: 0, secretDown: false, pendingUpdate: 2 }, []],
  ])("offers the update the ready reply names: %s", async (_name, reply, offers) => {
    const bridge = new FakeBridge({ shell_ready: () => reply });
    const { options } = bootOptions(bridge);
    expect(await bootShell(options)).toMatchObject({ ok: true });
    expect(options.onUpdate.mock.calls).toEqual(offers);
  });

  it("keeps an update offer heard while the ready reply was on its way", async () => {
    const bridge = new FakeBridge();
    bridge.reply("shell_ready", () => {
      bridge.emit("shell://update", { version: "2.1.0" });
      return { pendingLinks: 0, secretDown: false, pendingUpdate: "2.0.0" };
    });
    const { options } = bootOptions(bridge);
    await bootShell(options);
    expect(options.onUpdate.mock.calls).toEqual([["2.1.0"]]);
  });

  it("shows the boot error when a subscription fails", async () => {
    const bridge = new FakeBridge();
    bridge.failingListens.set("shell://update", "Command plugin:event|listen not allowed by ACL");
    const { options } = bootOptions(bridge);
    expect(await bootShell(options)).toEqual({
      shell: true,
      ok: false,
      error: "Command plugin:event|listen not allowed by ACL",
    });
    expect(bridge.log).not.toContain("shell_ready");
  });

  it("lets sign-out wait for the keychain writes", async () => {
    const write = deferred();
    const bridge = new FakeBridge({ secret_delete: () => write.promise });
    const { options, installed } = bootOptions(bridge);
    await bootShell(options);
    installed[0]?.clear();
    let flushed = false;
    const flushing = flushTokenWrites().then(() => (flushed = true));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(flushed).toBe(false);
    write.resolve(null);
    await flushing;
    expect(bridge.log.at(-1)).toBe("secret_delete");
  });
});

describe("bootShell events", () => {
  async function booted() {
    const bridge = new FakeBridge({ secret_get: () => "stored-token" });
    const { options } = bootOptions(bridge);
    await bootShell(options);
    return { bridge, options };
  }

  it("hands on links, the keychain warning and update offers with a text payload", async () => {
    const { bridge, options } = await booted();
    bridge.emit("shell://link", { url: "tallowin://invite/abcdefghijklmnop" });
    bridge.emit("shell://link", { url: 7 });
    bridge.emit("shell://link", null);
    bridge.emit("shell://secret-down", {});
    bridge.emit("shell://update", { version: "1.5.0" });
    bridge.emit("shell://update", {});
    expect(options.onLink.mock.calls).toEqual([["tallowin://invite/abcdefghijklmnop"]]);
    expect(options.onSecretDown).toHaveBeenCalledTimes(1);
    expect(options.onUpdate.mock.calls).toEqual([["1.5.0"]]);
  });

  it.each([
    ["a full payload", { stage: "install", kind: "signature", detail: "bad" }, { stage: "install", kind: "signature", detail: "bad" }],
    ["defaults for stage and detail", { kind: "network" }, { stage: "check", kind: "network", detail: "" }],
    ["non-text stage and detail", { kind: "http", stage: 3, detail: 503 }, { stage: "check", kind: "http", detail: "" }],
  ])("reports update errors with %s", async (_name, payload, event) => {
    const { bridge, options } = await booted();
    bridge.emit("shell://update-error", payload);
    expect(options.onUpdateError).toHaveBeenCalledWith(event);
  });

  it("ignores update errors without a kind and survives a throwing handler", async () => {
    const bridge = new FakeBridge();
    const { options } = bootOptions(bridge, {
      onUpdateError: vi.fn(() => {
        throw new Error("report failed");
      }),
    });
    await bootShell(options);
    bridge.emit("shell://update-error", { stage: "check" });
    expect(options.onUpdateError).not.toHaveBeenCalled();
    expect(() => bridge.emit("shell://update-error", { kind: "network" })).not.toThrow();
  });
});

describe("bootShell native crash reports", () => {
  const record = (n: number) => ({ name: `Panic${n}`, message: `m${n}`, stack: `s${n}`, atMs: 1_700_000_000_000 + n });

  it("forwards the valid ones among the first five", async () => {
    const { stack: _dropped, ...withoutStack } = record(2);
    const reply = [record(1), withoutStack, record(3), [record(4)], record(5), record(6), record(7)];
    const bridge = new FakeBridge({ crash_take: () => reply });
    const { options } = bootOptions(bridge);
    await bootShell(options);
    expect(options.onNativeCrash.mock.calls.map(([r]) => r)).toEqual([record(1), record(3), record(5)]);
  });

  it("keeps atMs only when it is a number", async () => {
    const bridge = new FakeBridge({ crash_take: () => [{ name: "UncleanExit", message: "m", stack: "s", atMs: "soon" }] });
    const { options } = bootOptions(bridge);
    await bootShell(options);
    expect(options.onNativeCrash).toHaveBeenCalledWith({ name: "UncleanExit", message: "m", stack: "s" });
  });

  it.each([
    ["a reply that is not a list", () => ({ name: "x", message: "y", stack: "z" })],
    ["a failing command", () => shellRefusal("crash: io")],
  ])("ignores %s", async (_name, reply) => {
    const bridge = new FakeBridge({ crash_take: reply });
    const { options } = bootOptions(bridge);
    expect(await bootShell(options)).toMatchObject({ ok: true });
    expect(options.onNativeCrash).not.toHaveBeenCalled();
  });

  it("goes on past a throwing callback", async () => {
    const bridge = new FakeBridge({ crash_take: () => [record(1), record(2)] });
    const seen: string[] = [];
    const { options } = bootOptions(bridge, {
      onNativeCrash: (r) => {
        seen.push(r.name);
        throw new Error("post failed");
      },
    });
    await bootShell(options);
    expect(seen).toEqual(["Panic1", "Panic2"]);
  });
});
