import { useState } from "react";

/**
 * Runs one-off actions keyed by what they act on, each at most once at a time; `pending` tells which
 * run now. A failure is swallowed: the caller's list simply stays as it was.
 */
export function useQuietAction() {
  const [pending, setPending] = useState<ReadonlySet<string>>(new Set());
  const run = async (key: string, work: () => Promise<unknown>) => {
    if (pending.has(key)) return;
    setPending((current) => new Set(current).add(key));
    try {
      await work();
    } catch {
      return;
    } finally {
      setPending((current) => {
        const next = new Set(current);
        next.delete(key);
        return next;
      });
    }
  };
  return { pending, run };
}
