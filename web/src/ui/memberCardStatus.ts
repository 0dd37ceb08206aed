/** The status a member's card shows, and the status its avatar takes. */
export interface MemberCardStatus {
  shown: string;
  avatar: string;
}

/**
 * The live presence wins; without one an agent shows its own status (or
 * "idle") and a person "offline". An agent's avatar only knows working,
 * offline (paused or failed) and idle.
 */
export function memberCardStatus(
  agent: boolean,
  presence: string | null | undefined,
  ownStatus: string | null | undefined,
): MemberCardStatus {
  const shown = presence || (agent ? ownStatus || "idle" : "offline");
  if (!agent) return { shown, avatar: shown };
  if (shown === "working") return { shown, avatar: "working" };
  if (shown === "paused" || shown === "error") return { shown, avatar: "offline" };
  return { shown, avatar: "idle" };
}
