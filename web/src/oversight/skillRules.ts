/** Rules of the skills screens: skill names, the new-skill template and the equip outcome. */

export const CORE_SKILL = "quenderlyn";

const SKILL_NAME = /^[a-z0-9][a-z0-9._-]{0,63}$/i;

/** A typed name as it is kept: lower case, only a-z, 0-9, ".", "_" and "-". */
export function normalizeSkillName(typed: string): string {
  return typed.toLowerCase().replace(/[^a-z0-9._-]/g, "");
}

export function isValidSkillName(name: string): boolean {
  return SKILL_NAME.test(name);
}

export const NEW_SKILL_TEMPLATE = [
  "---",
  "name: new-skill",
  "description: >",
  "  One-paragraph description of when to load this skill.",
  "tags: []",
  "triggers: []",
  "---",
  "",
  "# New skill",
  "",
  "Write the skill here. Keep it focused on a single behaviour or capability.",
  "",
].join("\n");

export function equipOutcome(reply: unknown): string {
  const fields = (typeof reply === "object" && reply !== null ? reply : {}) as Record<string, unknown>;
  const skill = fields["skillInstalled"] === true;
  const mcp = fields["mcpRegistered"] === true;
  return skill && mcp ? "Equipped." : `Partial (skill=${String(skill)} mcp=${String(mcp)}).`;
}

export function skillCountText(count: number): string {
  return `${count} skill${count === 1 ? "" : "s"} managed here`;
}

export function replaceQuestion(name: string): string {
  return `A skill named "${name}" already exists for this agent. Replace it with this one?`;
}

export interface Skill {
  name: string;
  summary: string;
  hasDescription: boolean;
}

export function skillsOf(reply: unknown): Skill[] {
  const list = (reply as { skills?: unknown } | null)?.skills;
  if (!Array.isArray(list)) return [];
  return list
    .filter((item): item is Record<string, unknown> => typeof item === "object" && item !== null)
    .filter((item) => typeof item["name"] === "string" && item["name"] !== "")
    .map((item) => ({
      name: String(item["name"]),
      summary: typeof item["summary"] === "string" ? item["summary"] : "",
      hasDescription: item["hasDescription"] === true,
    }));
}

export interface HermesAgent {
  id: string;
  memberId: string;
  name: string;
  handle: string;
  title: string;
  status: string;
}

export type SkillAgents = { kind: "agents"; agents: HermesAgent[] } | { kind: "admins-only" } | { kind: "none" };

/** The Hermes agents, by name; or why there are none to show. */
export function hermesAgents(reply: unknown): SkillAgents {
  const list = (reply as { agents?: unknown } | null)?.agents;
  const records = Array.isArray(list)
    ? list.filter((item): item is Record<string, unknown> => typeof item === "object" && item !== null)
    : [];
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const agents = records
    .filter((record) => record["agentKind"] === "hermes")
    .map((record) => ({
      id: text(record["id"]),
      memberId: text(record["memberId"]),
      name: text(record["name"]),
      handle: text(record["handle"]),
      title: text(record["title"]),
      status: text(record["status"]) || "idle",
    }))
    .sort((a, b) => a.name.localeCompare(b.name));
  if (agents.length > 0) return { kind: "agents", agents };
  if (records.length > 0 && records.every((record) => record["agentKind"] === undefined)) return { kind: "admins-only" };
  return { kind: "none" };
}
