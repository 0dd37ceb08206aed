/** Ids that agent-written text carries, each matched as a whole word. */
export const ID_PATTERNS = {
  task: "task_[a-z0-9]{12,28}",
  approval: "ap_[a-z0-9]{12,28}",
  goal: "goal_[a-z0-9]{12,28}",
  artifact: "art_[a-z0-9]{12,28}",
  message: "m_[a-z0-9]{16,28}",
  hash: "[0-9a-f]{32,64}",
} as const;

export type IdKind = keyof typeof ID_PATTERNS;

const ID_KINDS: readonly IdKind[] = ["task", "approval", "goal", "artifact", "message", "hash"];
const ANY_ID = new RegExp(`\\b(?:${ID_KINDS.map((kind) => `(${ID_PATTERNS[kind]})`).join("|")})\\b`, "g");

/** Every id of the text replaced in one pass, so text put in for one id is never scanned for another. */
export function replaceIds(text: string, replace: (kind: IdKind, id: string) => string): string {
  return text.replace(new RegExp(ANY_ID), (id: string, ...groups: unknown[]) => {
    const index = groups.slice(0, ID_KINDS.length).findIndex((group) => group !== undefined);
    return replace(ID_KINDS[index] ?? "hash", id);
  });
}
