import type { CrashReporter } from "./crashReporter.ts";

export type CrashEventSource = Pick<EventTarget, "addEventListener" | "removeEventListener">;

// One set of handlers per window, so a second install cannot double every report.
const installed = new WeakMap<CrashEventSource, () => void>();

function field(value: object, key: string): unknown {
  return (value as Record<string, unknown>)[key];
}

function isObject(value: unknown): value is object {
  return typeof value === "object" && value !== null;
}

/** The field when it is a non-empty text, else the fallback. */
function textOr(value: unknown, fallback: unknown): unknown {
  return typeof value === "string" && value !== "" ? value : fallback;
}

function reportError(reporter: CrashReporter, event: Event): void {
  const error = field(event, "error");
  const eventMessage = field(event, "message");
  if (isObject(error)) {
    reporter.report("error", textOr(field(error, "name"), "Error"), textOr(field(error, "message"), eventMessage), field(error, "stack"));
  } else {
    reporter.report("error", "Error", eventMessage, "");
  }
}

function reportRejection(reporter: CrashReporter, event: Event): void {
  const reason = field(event, "reason");
  if (isObject(reason)) {
    reporter.report(
      "unhandledrejection",
      textOr(field(reason, "name"), "UnhandledRejection"),
      // eslint-disable-next-line @typescript-eslint/no-base-to-string -- an object without a message of its own reads as its kind
      textOr(field(reason, "message"), String(reason)),
      field(reason, "stack"),
    );
  } else {
    reporter.report("unhandledrejection", "UnhandledRejection", String(reason), "");
  }
}

/**
 * Reports the page's uncaught errors and unhandled rejections. Returns a
 * remover; installing again on the same window returns the first remover.
 */
export function installCrashHandlers(target: CrashEventSource, reporter: CrashReporter): () => void {
  const existing = installed.get(target);
  if (existing !== undefined) return existing;

  const onError = (event: Event): void => {
    try {
      reportError(reporter, event);
    } catch {
      // A failing report must not raise a second error inside the handler.
    }
  };
  const onRejection = (event: Event): void => {
    try {
      reportRejection(reporter, event);
    } catch {
      // As above.
    }
  };
  target.addEventListener("error", onError);
  target.addEventListener("unhandledrejection", onRejection);

  const remove = (): void => {
    target.removeEventListener("error", onError);
    target.removeEventListener("unhandledrejection", onRejection);
    installed.delete(target);
  };
  installed.set(target, remove);
  return remove;
}
