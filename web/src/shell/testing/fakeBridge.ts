import type { ShellBridge, ShellCommand, ShellEventName } from "../bridge.ts";

/** Answers one command: a value, a promise, or a throw (the shell's error). */
export type Reply = (args: Record<string, unknown> | undefined) => unknown;

export const TEST_CONFIG = {
  serverOrigin: "https://chat.example.test",
  apiBase: "https://chat.example.test/api",
  wsBase: "wss://chat.example.test/events",
  version: "1.4.2",
  platform: "macos",
  installedFonts: ["Inter"],
};

/** The shell's refusal of a command: it rejects with its error text, not with an Error. */
export function shellRefusal(text: string): Promise<never> {
  // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors -- the shell's errors are plain text
  return Promise.reject(text);
}

const DEFAULT_REPLIES: Partial<Record<ShellCommand, Reply>> = {
  shell_config: () => TEST_CONFIG,
  shell_ready: () => ({ pendingLinks: 0, secretDown: false }),
  crash_take: () => [],
};

/** A bridge the test scripts: it records every call and subscription in order and emits events. */
export class FakeBridge implements ShellBridge {
  /** Command names and "listen <event>" entries, in call order. */
  readonly log: string[] = [];
  readonly calls: { command: ShellCommand; args: Record<string, unknown> | undefined }[] = [];
  private readonly replies = new Map<ShellCommand, Reply>();
  private readonly handlers = new Map<ShellEventName, Set<(payload: unknown) => void>>();
  /** Events whose subscription fails, with the error text. */
  readonly failingListens = new Map<ShellEventName, string>();

  constructor(replies: Partial<Record<ShellCommand, Reply>> = {}) {
    for (const [command, reply] of Object.entries({ ...DEFAULT_REPLIES, ...replies })) {
      this.replies.set(command as ShellCommand, reply);
    }
  }

  reply(command: ShellCommand, reply: Reply): void {
    this.replies.set(command, reply);
  }

  invoke(command: ShellCommand, args?: Record<string, unknown>): Promise<unknown> {
    this.log.push(command);
    this.calls.push({ command, args });
    const reply = this.replies.get(command);
    // A reply that throws settles as the command's rejection.
    return new Promise((resolve) => resolve(reply ? reply(args) : null));
  }

  listen(event: ShellEventName, handler: (payload: unknown) => void): Promise<() => void> {
    this.log.push(`listen ${event}`);
    const failure = this.failingListens.get(event);
    if (failure !== undefined) return shellRefusal(failure);
    const set = this.handlers.get(event) ?? new Set();
    set.add(handler);
    this.handlers.set(event, set);
    return Promise.resolve(() => set.delete(handler));
  }

  emit(event: ShellEventName, payload: unknown): void {
    for (const handler of [...(this.handlers.get(event) ?? [])]) handler(payload);
  }

  /** The arguments of every call of `command`, in order. */
  argsOf(command: ShellCommand): (Record<string, unknown> | undefined)[] {
    return this.calls.filter((call) => call.command === command).map((call) => call.args);
  }
}

/** A promise the test settles by hand. */
export function deferred<T = unknown>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
