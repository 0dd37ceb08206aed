import { abortError, type Sleep } from "./abortableSleep.ts";

/**
 * Holds the sign-in proof of one device login. An offered proof wakes the
 * current sleep so the next poll presents it at once; it stays kept, so every
 * later poll of the same run presents it again.
 */
export interface ProofBox {
  offer: (proof: string) => void;
  take: () => string | undefined;
  sleep: Sleep;
}

export function createProofBox(sleep: Sleep): ProofBox {
  let proof: string | undefined;
  let offered = false;
  let wake: (() => void) | null = null;

  return {
    offer(next) {
      proof = next;
      offered = true;
      wake?.();
    },
    take() {
      offered = false;
      return proof;
    },
    sleep(ms, signal) {
      if (signal?.aborted) return Promise.reject(abortError());
      if (offered) return Promise.resolve();
      return new Promise<void>((resolve, reject) => {
        // Cancels the underlying timer when an offer wakes the sleep first.
        const underlying = new AbortController();
        const forwardAbort = () => underlying.abort();
        signal?.addEventListener("abort", forwardAbort, { once: true });
        let settled = false;
        const settle = (finish: () => void) => {
          if (settled) return;
          settled = true;
          wake = null;
          signal?.removeEventListener("abort", forwardAbort);
          finish();
        };
        wake = () => {
          settle(resolve);
          underlying.abort();
        };
        sleep(ms, underlying.signal).then(
          () => settle(resolve),
          // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors -- passes on the sleep's own reason
          (error: unknown) => settle(() => reject(error)),
        );
      });
    },
  };
}
