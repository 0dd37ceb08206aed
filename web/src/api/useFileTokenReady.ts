import { useCallback, useSyncExternalStore } from "react";
import { fileToken } from "./fileToken.ts";
import type { FileTokenRefresher } from "./fileTokenRefresher.ts";
import { sessionMode, type SessionMode } from "./session.ts";

export interface FileTokenReadyEnv {
  readonly refresher: FileTokenRefresher;
  readonly mode: SessionMode;
}

/** True in cookie mode; in token mode true once the first file-token fetch has settled. */
export function useFileTokenReady(env: FileTokenReadyEnv = { refresher: fileToken, mode: sessionMode() }): boolean {
  const { refresher, mode } = env;
  const subscribe = useCallback((listener: () => void) => refresher.subscribe(listener), [refresher]);
  const settled = useSyncExternalStore(subscribe, () => refresher.settled());
  return mode === "cookie" || settled;
}
