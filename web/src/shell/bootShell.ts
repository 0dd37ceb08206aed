import type { SessionMode } from "../api/session.ts";
import type { TokenStore } from "../api/tokenStore.ts";
import { createWebTokenStore } from "../api/webTokenStore.ts";
import { bridgeErrorText, tryInvoke, type ShellBridge } from "./bridge.ts";
import { keepTokenWrites } from "./bridgeHolder.ts";
import { createKeychainTokenStore } from "./keychainTokenStore.ts";
import { forwardNativeCrashes, type NativeCrashRecord } from "./nativeCrashes.ts";
import type { UpdateErrorEvent } from "./updateErrors.ts";

/** The shell's configuration reply; a member that is not a text reads as "". */
export interface ShellConfig {
  serverOrigin: string;
  apiBase: string;
  wsBase: string;
  version: string;
  platform: string;
  /** The families of the page's font stacks installed on the machine; null when the shell could not tell. */
  installedFonts: readonly string[] | null;
}

export type BootResult = { shell: false } | { shell: true; ok: false; error: string } | { shell: true; ok: true; config: ShellConfig };

export interface BootShellOptions {
  /** Null outside the shell. */
  bridge: ShellBridge | null;
  /** False when the origin is refused. */
  setServerOrigin(origin: string): boolean;
  onConfig(config: ShellConfig): void;
  setTokenStore(store: TokenStore): void;
  onLink(url: string): void;
  onSecretDown(): void;
  onUpdate(version: string): void;
  onUpdateError?: (event: UpdateErrorEvent) => void;
  onNativeCrash?: (record: NativeCrashRecord) => void;
  /** In token mode the session lives in the keychain; in cookie mode the server's cookie is the session. */
  sessionMode: SessionMode;
}

export const ORIGIN_REJECTED = "config: server origin rejected";

function textField(record: Record<string, unknown>, key: string): string {
  const value = record[key];
  return typeof value === "string" ? value : "";
}

function textsField(record: Record<string, unknown>, key: string): string[] | null {
  const value = record[key];
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : null;
}

function shellConfigOf(reply: unknown): ShellConfig {
  const record = typeof reply === "object" && reply !== null ? (reply as Record<string, unknown>) : {};
  return {
    serverOrigin: textField(record, "serverOrigin"),
    apiBase: textField(record, "apiBase"),
    wsBase: textField(record, "wsBase"),
    version: textField(record, "version"),
    platform: textField(record, "platform"),
    installedFonts: textsField(record, "installedFonts"),
  };
}

function field(payload: unknown, key: string): unknown {
  return typeof payload === "object" && payload !== null ? (payload as Record<string, unknown>)[key] : undefined;
}

function updateErrorEventOf(payload: unknown): UpdateErrorEvent | null {
  const kind = field(payload, "kind");
  if (typeof kind !== "string") return null;
  const stage = field(payload, "stage");
  const detail = field(payload, "detail");
  return { stage: typeof stage === "string" ? stage : "check", kind, detail: typeof detail === "string" ? detail : "" };
}

/** What the events of the session's keychain and of updates go to. */
interface SessionEvents {
  keychainDown: () => void;
  onUpdate: (version: string) => void;
}

/** The update offer of the event, and that of the ready reply unless an event came first. */
function updateOffers(onUpdate: (version: string) => void) {
  let heard = false;
  return {
    fromEvent: (version: string): void => {
      heard = true;
      onUpdate(version);
    },
    fromReply: (version: string): void => {
      if (!heard) onUpdate(version);
    },
  };
}

async function subscribe(bridge: ShellBridge, options: BootShellOptions, events: SessionEvents): Promise<void> {
  await bridge.listen("shell://link", (payload) => {
    const url = field(payload, "url");
    if (typeof url === "string") options.onLink(url);
  });
  await bridge.listen("shell://secret-down", () => events.keychainDown());
  await bridge.listen("shell://update", (payload) => {
    const version = field(payload, "version");
    if (typeof version === "string") events.onUpdate(version);
  });
  const { onUpdateError } = options;
  if (!onUpdateError) return;
  await bridge.listen("shell://update-error", (payload) => {
    const event = updateErrorEventOf(payload);
    if (!event) return;
    try {
      onUpdateError(event);
    } catch {
      // A failing report must not disturb the shell's event delivery.
    }
  });
}

/** The store for the session token, and what a keychain failure the shell reports does to it. */
interface SessionStore {
  store: TokenStore;
  keychainDown: () => void;
}

/**
 * The store for the session token. In token mode it is the keychain's, once the stored session
 * has been read. In cookie mode a token (from a device login) lives only in memory, and what an
 * earlier token-mode run left in the keychain is deleted, so it never goes out as a bearer token;
 * nothing is kept in the keychain, so its failures are no concern of the person's.
 */
async function sessionTokenStore(bridge: ShellBridge, options: BootShellOptions): Promise<SessionStore> {
  if (options.sessionMode === "cookie") {
    void tryInvoke(bridge, "secret_delete");
    return { store: createWebTokenStore(null), keychainDown: () => {} };
  }
  const store = createKeychainTokenStore(bridge, { onDown: () => options.onSecretDown() });
  await store.flush();
  keepTokenWrites(store.flush);
  return { store, keychainDown: () => store.markDown("shell://secret-down") };
}

/**
 * The start-up handshake with the desktop shell; the first render waits for it.
 * It ends once the stored session has been read, so the first request carries it.
 */
export async function bootShell(options: BootShellOptions): Promise<BootResult> {
  const { bridge } = options;
  if (!bridge) return { shell: false };

  const reply = await tryInvoke(bridge, "shell_config");
  if (!reply.ok) return { shell: true, ok: false, error: reply.error };
  const config = shellConfigOf(reply.value);
  try {
    options.onConfig(config);
  } catch {
    // The version only feeds telemetry; the handshake goes on without it.
  }
  if (!options.setServerOrigin(config.serverOrigin)) return { shell: true, ok: false, error: ORIGIN_REJECTED };

  const session = await sessionTokenStore(bridge, options);
  options.setTokenStore(session.store);

  const offers = updateOffers((version) => options.onUpdate(version));
  try {
    await subscribe(bridge, options, { keychainDown: session.keychainDown, onUpdate: offers.fromEvent });
  } catch (error) {
    // Without the events the page would lose deep links and notices; show the boot error instead.
    return { shell: true, ok: false, error: bridgeErrorText(error) };
  }

  // The keychain may have gone down, and an update been offered, before the page listened (a
  // page loaded again, a boot held up by the keychain): the events then went unheard.
  const ready = await tryInvoke(bridge, "shell_ready");
  if (ready.ok) {
    if (field(ready.value, "secretDown") === true) session.keychainDown();
    const pendingUpdate = field(ready.value, "pendingUpdate");
    if (typeof pendingUpdate === "string") offers.fromReply(pendingUpdate);
  }
  await forwardNativeCrashes(bridge, options.onNativeCrash);
  return { shell: true, ok: true, config };
}
