import { failure, jsonReply, type Reply } from "../http/reply.ts";
import type { BoardStageRecord } from "../records.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { audit } from "./platformEnterprise.ts";
import { asObject, isText, type Fields } from "./validate.ts";

const VERIFICATIONS = ["none", "artifact", "judge", "human"];
const MAX_TITLE = 60;
const MAX_INSTRUCTIONS = 10_000;
const MAX_SKILL = 80;

function nullableId(value: unknown, exists: (id: string) => boolean): value is string | null {
  return value === null || (typeof value === "string" && exists(value));
}

// The fields of a stage a PUT replaces; undefined when one of them is not acceptable.
function stageChange(context: RequestContext, viewer: Viewer, fields: Fields): Omit<BoardStageRecord, "workspaceId" | "stage"> | undefined {
  const { store } = context.services;
  const workspaceId = viewer.workspace.id;
  const title = typeof fields["title"] === "string" ? fields["title"].trim() : "";
  const { position, instructions, agentId, skill, verification, escalationMemberId, nextStage } = fields;
  const entryRules = asObject(fields["entryRules"]);
  const exitRules = asObject(fields["exitRules"]);
  const ok =
    title !== "" &&
    title.length <= MAX_TITLE &&
    typeof position === "number" &&
    Number.isFinite(position) &&
    isText(instructions, MAX_INSTRUCTIONS) &&
    entryRules !== undefined &&
    exitRules !== undefined &&
    nullableId(agentId, (id) => store.agents.get(id)?.workspaceId === workspaceId) &&
    (skill === null || (isText(skill, MAX_SKILL) && skill.trim() !== "")) &&
    VERIFICATIONS.includes(verification as string) &&
    nullableId(escalationMemberId, (id) => store.members.get(id)?.workspaceId === workspaceId) &&
    nullableId(nextStage, (key) => store.boardStages.some((stage) => stage.workspaceId === workspaceId && stage.stage === key));
  if (!ok) return undefined;
  return {
    title,
    position,
    instructions,
    entryRulesJson: entryRules,
    exitRulesJson: exitRules,
    agentId,
    skill: typeof skill === "string" ? skill.trim() : null,
    verification: verification as BoardStageRecord["verification"],
    escalationMemberId,
    nextStage,
  };
}

async function saveStage(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const stage = context.services.store.boardStages.find(
    (entry) => entry.workspaceId === viewer.workspace.id && entry.stage === context.params["stage"],
  );
  if (!stage) return failure(404, "not_found");
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const change = fields && stageChange(context, viewer, fields);
  if (!change) return failure(400, "validation");
  Object.assign(stage, change);
  audit(context, viewer, "stage.updated", stage.stage, `next ${stage.nextStage ?? "terminal"}`);
  const { workspaceId: _omit, ...presented } = stage;
  return jsonReply(200, { stage: presented });
}

// Changing a board stage's title, order, instructions, rules, agent, skill, verification and next stage.
export function addPlatformStageRoutes(router: ApiRouter): void {
  router.add("PUT", "/board-stages/:stage", viewerRoute(saveStage));
}
