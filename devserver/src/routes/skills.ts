import { isoAt } from "../clock.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import type { SkillRecord } from "../oversightRecords.ts";
import type { AgentRecord } from "../records.ts";
import type { Store } from "../store.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText } from "./validate.ts";

const CORE_SKILL = "quenderlyn";
const SKILL_NAME = /^[a-z0-9][a-z0-9._-]{0,63}$/;
const MAX_MARKDOWN = 200_000;

const CORE_MARKDOWN = [
  "---",
  `name: ${CORE_SKILL}`,
  "description: >",
  "  How to work in a Tallowin workspace: read channels, pick up tasks, ask for approval.",
  "tags: [core]",
  "triggers: []",
  "---",
  "",
  "# Working in Tallowin",
  "",
  "Read the channel before you answer. Claim a task before you start it, and ask for approval",
  "before anything above your scope.",
  "",
].join("\n");

export function addSkillRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/agents/:id/skills",
      withAgent(({ services: { store } }, agent) => jsonReply(200, { skills: [...skillsOf(store, agent).values()].map(presentSkill) })),
    )
    .add(
      "GET",
      "/agents/:id/skills/:name",
      withAgent(({ params, services: { store } }, agent) => {
        const skill = skillsOf(store, agent).get(params["name"] ?? "");
        return skill ? jsonReply(200, { markdown: skill.markdown, version: skill.version }) : failure(404, "not_found");
      }),
    )
    .add("PUT", "/agents/:id/skills/:name", withAgent(writeSkill))
    .add(
      "DELETE",
      "/agents/:id/skills/:name",
      withAgent(({ params, services: { store } }, agent) =>
        skillsOf(store, agent).delete(params["name"] ?? "") ? noContent() : failure(404, "not_found"),
      ),
    )
    .add(
      "POST",
      "/agents/:id/equip",
      withAgent(({ services: { store, clock } }, agent) => {
        const skills = skillsOf(store, agent);
        const version = (skills.get(CORE_SKILL)?.version ?? 0) + 1;
        skills.set(CORE_SKILL, { name: CORE_SKILL, markdown: CORE_MARKDOWN, version, updatedAt: isoAt(clock()) });
        return jsonReply(200, { skillInstalled: true, mcpRegistered: true });
      }),
    );
}

type AgentHandler = (context: RequestContext, agent: AgentRecord) => Reply | Promise<Reply>;

function withAgent(handle: AgentHandler) {
  return viewerRoute((context, viewer) => {
    const agent = context.services.store.agents.get(context.params["id"] ?? "");
    return agent && agent.workspaceId === viewer.workspace.id ? handle(context, agent) : failure(404, "not_found");
  });
}

function skillsOf(store: Store, agent: AgentRecord): Map<string, SkillRecord> {
  let skills = store.skills.get(agent.id);
  if (!skills) {
    skills = new Map();
    store.skills.set(agent.id, skills);
  }
  return skills;
}

// The summary is the front matter's description, folded onto one line.
function summaryOf(markdown: string): string {
  const front = /^---\n([\s\S]*?)\n---/.exec(markdown)?.[1] ?? "";
  const match = /^description:[ \t]*(>[ \t]*\n((?:[ \t]+.*\n?)*)|(.*))$/m.exec(front);
  if (!match) return "";
  const text = match[2] ?? match[3] ?? "";
  return text.replace(/\s+/g, " ").trim();
}

function presentSkill(skill: SkillRecord) {
  const summary = summaryOf(skill.markdown);
  return { name: skill.name, summary, hasDescription: summary !== "", version: skill.version };
}

async function writeSkill(context: RequestContext, agent: AgentRecord): Promise<Reply> {
  const name = context.params["name"] ?? "";
  if (!SKILL_NAME.test(name)) return failure(400, "invalid_skill_name");
  const body = await context.json();
  if (!body.ok) return body.error;
  const markdown = asObject(body.value)?.["markdown"];
  if (!isText(markdown, MAX_MARKDOWN)) return failure(400, "validation");
  const { store, clock } = context.services;
  const skills = skillsOf(store, agent);
  const version = (skills.get(name)?.version ?? 0) + 1;
  const skill = { name, markdown, version, updatedAt: isoAt(clock()) };
  skills.set(name, skill);
  return jsonReply(version === 1 ? 201 : 200, presentSkill(skill));
}
