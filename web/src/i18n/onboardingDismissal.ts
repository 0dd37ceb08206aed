const DISMISSED_PREFIX = "qd.onboarding.dismissed.";

/** The storage key of the checklist's dismissal for a workspace ("ws" without one). */
export function onboardingDismissedKey(workspaceId?: string | null): string {
  return DISMISSED_PREFIX + (workspaceId ?? "ws");
}

/** The part of the browser's storage the dismissal uses. */
export type DismissalStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** The page's local storage, or null where there is none or reaching it throws. */
export function pageDismissalStorage(): DismissalStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

/** Whether the stored flag says dismissed; unreadable storage reads as not dismissed. */
export function readDismissed(storage: DismissalStorage | null, key: string): boolean {
  try {
    return storage?.getItem(key) === "1";
  } catch {
    return false;
  }
}

/** Stores or removes the flag; storage errors are ignored. */
export function writeDismissed(storage: DismissalStorage | null, key: string, dismissed: boolean): void {
  try {
    if (dismissed) storage?.setItem(key, "1");
    else storage?.removeItem(key);
  } catch {
    // The checklist simply shows again next time.
  }
}
