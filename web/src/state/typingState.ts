/** Conversation id → (member id → time of the member's last typing event, ms). */
export type TypingState = Readonly<Record<string, Readonly<Record<string, number>>>>;

/** How long a typing event shows; prunes run every TYPING_PRUNE_INTERVAL_MS. */
export const TYPING_LIFETIME_MS = 4_500;
export const TYPING_PRUNE_INTERVAL_MS = 2_000;

export function withTyping(typing: TypingState, conversationId: string, memberId: string, now: number): TypingState {
  return { ...typing, [conversationId]: { ...typing[conversationId], [memberId]: now } };
}

/** The entries younger than the typing lifetime; the same object when none is dropped. */
export function withoutOldTyping(typing: TypingState, now: number): TypingState {
  let dropped = false;
  const next: Record<string, Record<string, number>> = {};
  for (const [conversationId, members] of Object.entries(typing)) {
    const kept: Record<string, number> = {};
    for (const [memberId, at] of Object.entries(members)) {
      if (now - at < TYPING_LIFETIME_MS) kept[memberId] = at;
      else dropped = true;
    }
    if (Object.keys(kept).length > 0) next[conversationId] = kept;
    else dropped = true;
  }
  return dropped ? next : typing;
}
