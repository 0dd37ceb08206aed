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

export const ID_KINDS: readonly IdKind[] = ["task", "approval", "goal", "artifact", "message", "hash"];

/** One pass over every kind, so text put in for one id is never scanned for another. */
export function anyIdPattern(): RegExp {
  return new RegExp(`\\b(?:${ID_KINDS.map((kind) => `(${ID_PATTERNS[kind]})`).join("|")})\\b`, "g");
}

/** The kind of the id a match of `anyIdPattern` found. */
export function matchedKind(groups: readonly (string | undefined)[]): IdKind {
  const index = groups.findIndex((group) => group !== undefined);
  return ID_KINDS[index] ?? "hash";
}
