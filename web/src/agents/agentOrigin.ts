import { serverOrigin } from "../api/index.ts";

/** The chat server's origin as agents reach it: the configured one, else the page's own. */
export function agentServerOrigin(configured: string | null = serverOrigin(), page: string = globalThis.location.origin): string {
  return configured ?? page;
}
