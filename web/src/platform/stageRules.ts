export const RULE_KEYS = ["requireAssignee", "requireArtifact", "requireVerification"] as const;
export type RuleKey = (typeof RULE_KEYS)[number];

/** A stage's entry or exit evidence; keys other than the three rules pass through untouched. */
export type StageRules = Record<string, unknown>;

export const VERIFICATIONS = ["none", "artifact", "judge", "human"] as const;

/** The four known words; a word of a newer server is kept as it came, so saving never rewrites it. */
export function verificationChoices(current: string): readonly string[] {
  return (VERIFICATIONS as readonly string[]).includes(current) ? VERIFICATIONS : [...VERIFICATIONS, current];
}

/** One executable board stage of GET "/board-stages". */
export interface BoardStageSettings {
  stage: string;
  title: string;
  position: number;
  instructions: string;
  entryRulesJson: StageRules;
  exitRulesJson: StageRules;
  agentId: string | null;
  skill: string | null;
  verification: string;
  escalationMemberId: string | null;
  nextStage: string | null;
}

/** A rule is on only when its key holds exactly true. */
export function ruleOn(rules: StageRules | null | undefined, key: RuleKey): boolean {
  return rules?.[key] === true;
}

/** The rules with one key set on or off, every other key kept. */
export function withRule(rules: StageRules | null | undefined, key: RuleKey, on: boolean): StageRules {
  return { ...rules, [key]: on };
}

function objectOr(value: unknown): StageRules {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as StageRules) : {};
}

const textOrNull = (value: unknown) => (typeof value === "string" ? value : null);

/** The stages in a reply of GET "/board-stages", in the order received; unreadable entries are left out. */
export function stageSettingsOf(reply: unknown): BoardStageSettings[] {
  const stages = (reply as { stages?: unknown } | null | undefined)?.stages;
  if (!Array.isArray(stages)) return [];
  return stages.flatMap((entry: Record<string, unknown> | null) => {
    if (typeof entry?.["stage"] !== "string" || typeof entry["title"] !== "string") return [];
    const verification = typeof entry["verification"] === "string" && entry["verification"] !== "" ? entry["verification"] : "none";
    return [
      {
        stage: entry["stage"],
        title: entry["title"],
        position: typeof entry["position"] === "number" ? entry["position"] : 0,
        instructions: typeof entry["instructions"] === "string" ? entry["instructions"] : "",
        entryRulesJson: objectOr(entry["entryRulesJson"]),
        exitRulesJson: objectOr(entry["exitRulesJson"]),
        agentId: textOrNull(entry["agentId"]),
        skill: textOrNull(entry["skill"]),
        verification,
        escalationMemberId: textOrNull(entry["escalationMemberId"]),
        nextStage: textOrNull(entry["nextStage"]),
      },
    ];
  });
}

/** The stage dialog's copy of a stage: the number and the skill as typed. */
export interface StageDraft extends Omit<BoardStageSettings, "position" | "skill"> {
  positionText: string;
  skillText: string;
}

export function draftOf(stage: BoardStageSettings): StageDraft {
  const { position, skill, ...rest } = stage;
  return { ...rest, positionText: String(position), skillText: skill ?? "" };
}

/** The body of "Save stage": an empty position is 0, an empty skill none. */
export function stageBody(draft: StageDraft) {
  const position = draft.positionText.trim() === "" ? 0 : Number(draft.positionText);
  return {
    title: draft.title,
    position,
    instructions: draft.instructions,
    entryRules: draft.entryRulesJson,
    exitRules: draft.exitRulesJson,
    agentId: draft.agentId,
    skill: draft.skillText.trim() === "" ? null : draft.skillText.trim(),
    verification: draft.verification,
    escalationMemberId: draft.escalationMemberId,
    nextStage: draft.nextStage,
  };
}

/** The card's agent line: the assigned agent's name, its id when it has left, or "none". */
export function agentName(agentId: string | null, agents: readonly { id: string; name: string }[]): string {
  if (agentId === null) return "none";
  return agents.find((agent) => agent.id === agentId)?.name ?? agentId;
}
