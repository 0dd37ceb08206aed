import { createContext, useContext, useMemo, type ReactNode } from "react";
import { useBlockedIds, useModerationAvailable } from "../moderation/index.ts";
import { useUiStore } from "../state/index.ts";
import type { RowDirectory } from "./messageRules.ts";
import { useMessageRenderer, type RenderBody } from "./useMessageRenderer.ts";

/** What every row of a list reads alike: read once for the list instead of once per row. */
export interface RowEnvironment {
  directory: RowDirectory;
  openDetails: (memberId: string) => void;
  blocked: ReadonlySet<string>;
  moderationAvailable: boolean;
  render: RenderBody;
}

const RowEnvironmentContext = createContext<RowEnvironment | null>(null);

/** Gives the rows inside it their shared environment. */
export function RowEnvironmentProvider({ children }: { children: ReactNode }) {
  const directory = useUiStore((state) => state.directory) as RowDirectory;
  const openDetails = useUiStore((state) => state.openDetails);
  const blocked = useBlockedIds();
  const moderationAvailable = useModerationAvailable();
  const render = useMessageRenderer();
  const environment = useMemo(
    () => ({ directory, openDetails, blocked, moderationAvailable, render }),
    [directory, openDetails, blocked, moderationAvailable, render],
  );
  return <RowEnvironmentContext.Provider value={environment}>{children}</RowEnvironmentContext.Provider>;
}

export function useRowEnvironment(): RowEnvironment {
  const environment = useContext(RowEnvironmentContext);
  if (environment === null) throw new Error("a message row is drawn outside a RowEnvironmentProvider");
  return environment;
}
