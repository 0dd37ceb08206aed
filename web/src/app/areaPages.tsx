import { useEffect, useState, type ComponentType, type ReactNode } from "react";

/** A screen area's chunk: loaded once, on first visit or ahead of it. */
export interface AreaModule<M> {
  load(): Promise<M>;
  loaded(): M | undefined;
}

export function areaModule<M>(importer: () => Promise<M>): AreaModule<M> {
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
 * A page of an area's chunk: drawn at once when the chunk has come, else `waiting` until it comes.
 * It waits without suspending, so the page shows the moment its chunk is there (a suspended page
 * would be held back for a while after its fallback to spare a flash of it).
 */
export function areaPage<M, P extends object>(
  area: AreaModule<M>,
  pick: (module: M) => ComponentType<P>,
  waiting: ReactNode,
): ComponentType<P> {
  return function AreaPage(props: P) {
    const [module, setModule] = useState(area.loaded);
    useEffect(() => {
      if (module !== undefined) return;
      let current = true;
      void area.load().then((arrived) => current && setModule(() => arrived));
      return () => {
        current = false;
      };
    }, [module]);
    if (module === undefined) return waiting;
    const Page = pick(module);
    return <Page {...props} />;
  };
}
