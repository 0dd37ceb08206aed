import { useSyncExternalStore } from "react";
import { consentStore, setUsageConsent } from "./pageTelemetry.ts";

/** The usage-statistics consent and its setter, for the consent checkbox. */
export function useUsageConsent(): readonly [boolean, (consented: boolean) => void] {
  const consented = useSyncExternalStore(consentStore.subscribe, consentStore.get, () => false);
  return [consented, setUsageConsent];
}
