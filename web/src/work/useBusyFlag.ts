import { useCallback, useMemo, useRef, useState } from "react";

/** One flag shared by several slow actions: while one runs, the others send nothing. */
export interface BusyFlag {
  busy: boolean;
  /** Runs `work` unless another action holds the flag; answers whether it ran. */
  run: (work: () => Promise<void>) => Promise<boolean>;
}

export function useBusyFlag(): BusyFlag {
  const held = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (work: () => Promise<void>) => {
    if (held.current) return false;
    held.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      held.current = false;
      setBusy(false);
    }
    return true;
  }, []);
  return useMemo(() => ({ busy, run }), [busy, run]);
}
