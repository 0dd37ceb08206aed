/** The standard abort error: message "aborted", name "AbortError". */
export function abortError(): DOMException {
  return new DOMException("aborted", "AbortError");
}

/** Waits `ms`; rejects with the abort error at once, or as soon as the signal aborts (the timer is cancelled). */
export function abortableSleep(ms: number, signal?: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) {
      reject(abortError());
      return;
    }
    const onAbort = () => {
      clearTimeout(timer);
      reject(abortError());
    };
    const timer = setTimeout(() => {
      signal?.removeEventListener("abort", onAbort);
      resolve();
    }, ms);
    signal?.addEventListener("abort", onAbort, { once: true });
  });
}

export type Sleep = (ms: number, signal?: AbortSignal) => Promise<void>;
