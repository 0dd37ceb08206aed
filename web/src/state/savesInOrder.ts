/** How a value given to `savesInOrder` ended: sent, with what its send returned, or replaced by a newer one before its turn. */
export type InOrderOutcome<R> = { readonly status: "sent"; readonly result: R } | { readonly status: "superseded" };

export interface SavesInOrder<T, R> {
  /** Sends `value` once the send under way has ended; a newer value given meanwhile takes its turn instead. */
  submit: (value: T) => Promise<InOrderOutcome<R>>;
  /** The newest value given whose send has not ended: what the server holds once the sends are done. */
  pending: () => { readonly value: T } | null;
}

interface Waiting<T, R> {
  readonly value: T;
  readonly settle: (outcome: Promise<InOrderOutcome<R>>) => void;
}

/**
 * The saves of one field, one after another, so that the last value chosen is the last one the
 * server stores: answers that arrive out of order cannot leave an older value behind. While a
 * send is under way a new value waits for it, and a newer one still replaces it; only the newest
 * waiting value is sent. Framework-free; `useSavesInOrder` keeps one for a component.
 */
export function savesInOrder<T, R>(send: (value: T) => Promise<R>): SavesInOrder<T, R> {
  let running: { readonly value: T } | null = null;
  let waiting: Waiting<T, R> | null = null;

  const start = async (value: T): Promise<InOrderOutcome<R>> => {
    running = { value };
    try {
      return { status: "sent", result: await send(value) };
    } finally {
      running = null;
      const next = waiting;
      waiting = null;
      if (next !== null) next.settle(start(next.value));
    }
  };

  return {
    submit: (value) => {
      if (running === null) return start(value);
      return new Promise((settle) => {
        waiting?.settle(Promise.resolve({ status: "superseded" }));
        waiting = { value, settle };
      });
    },
    pending: () => {
      const newest = waiting ?? running;
      return newest === null ? null : { value: newest.value };
    },
  };
}
