import { useQuery } from "@tanstack/react-query";
import { useClientDeps } from "../state/index.ts";
import { automationQueries } from "./automationQueries.ts";

/** The workspace's connectors, under the key the connectors tab also reads. */
export function useAutomationConnectors() {
  const { api } = useClientDeps();
  return useQuery(automationQueries.connectors(api.get));
}
