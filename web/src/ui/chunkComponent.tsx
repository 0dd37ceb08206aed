import { useEffect, useState, type ComponentType, type ReactNode } from "react";

/** A chunk of the client: loaded once, on first use or ahead of it. */
export interface LazyChunk<M> {
  load: () => Promise<M>;
  loaded: () => M | undefined;
}

export function lazyChunk<M>(importer: () => Promise<M>): LazyChunk<M> {
  let loading: Promise<M> | null = null;
  let value: M | undefined;
  return {
    load: () =>
      (loading ??= importer().then((module) => {
        value = module;
        return module;
      })),
    loaded: () => value,
  };
}

/**
 * A component of a chunk: drawn at once when the chunk has come, else `waiting` until it comes.
 * It waits without suspending, so the component shows the moment its chunk is there (a suspended
 * one would be held back for a while after its fallback to spare a flash of it).
 */
export function chunkComponent<M, P extends object>(
  chunk: LazyChunk<M>,
  pick: (module: M) => ComponentType<P>,
  waiting: ReactNode,
): ComponentType<P> {
  return function ChunkComponent(props: P) {
    const [module, setModule] = useState(chunk.loaded);
    useEffect(() => {
      if (module !== undefined) return;
      let current = true;
      void chunk.load().then((arrived) => current && setModule(() => arrived));
      return () => {
        current = false;
      };
    }, [module]);
    if (module === undefined) return waiting;
    const Component = pick(module);
    return <Component {...props} />;
  };
}
