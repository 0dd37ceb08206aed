import type { Conversation } from "../state/index.ts";

const HOUR_MS = 3_600_000;

/** Whole hours since the newest valid `lastMessageAt`; 0 when no conversation has one. */
export function hoursSinceActivity(conversations: readonly Conversation[], now: number): number {
  let newest: number | null = null;
  for (const conversation of conversations) {
    const at = conversation.lastMessageAt === null ? Number.NaN : Date.parse(conversation.lastMessageAt);
    if (Number.isFinite(at) && (newest === null || at > newest)) newest = at;
  }
  if (newest === null) return 0;
  return Math.max(0, Math.floor((now - newest) / HOUR_MS));
}

/** The spectator banner's sentence for `hours` since the workspace's last activity. */
export function spectatorBannerText(hours: number): string {
  if (hours < 2) return "You're watching a real Tallowin workspace — the agents here are doing actual work.";
  const age = hours >= 48 ? `${Math.floor(hours / 24)}d` : `${hours}h`;
  return `You're watching a real Tallowin workspace. Last activity ${age} ago.`;
}
