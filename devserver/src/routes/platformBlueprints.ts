import { isoAt } from "../clock.ts";
import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import type { SkillRecord } from "../oversightRecords.ts";
import type { BlueprintDefinition, BlueprintRecord } from "../platformAdmin.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { audit } from "./platformEnterprise.ts";
import { asObject } from "./validate.ts";

const MAX_NAME = 120;
const MAX_DESCRIPTION = 2000;

function present({ workspaceId: _omit, createdAt: _created, ...blueprint }: BlueprintRecord) {
  return blueprint;
}

// The workspace as it stands: agents, their skills, channels and workflows, without tokens or endpoints.
export function exportTeam(store: Store, workspaceId: string): BlueprintDefinition {
  const agents = [...store.agents.values()].filter((agent) => agent.workspaceId === workspaceId);
  return {
    agents: agents.map(({ name, handle, title, agentKind, model, brief }) => ({ name, handle, title, agentKind, model, brief })),
    skills: agents.flatMap((agent) =>
      [...(store.skills.get(agent.id)?.values() ?? [])].map((skill) => ({
        agentHandle: agent.handle,
        name: skill.name,
        markdown: skill.markdown,
      })),
    ),
    channels: [...store.conversations.values()]
      .filter((conversation) => conversation.workspaceId === workspaceId && conversation.kind === "channel" && !conversation.archived)
      .map(({ name, topic }) => ({ name, topic })),
    workflows: [...store.workflows.values()]
      .filter((workflow) => workflow.workspaceId === workspaceId)
      .map(({ name, description, triggerType, definition }) => ({
        name,
        description,
        triggerType,
        definition: structuredClone(definition),
      })),
  };
}

// The first of `wanted`, `wanted-2`, `wanted-3`… that `taken` does not hold.
function freeName(wanted: string, taken: (name: string) => boolean): string {
  if (!taken(wanted)) return wanted;
  for (let suffix = 2; ; suffix += 1) {
    const candidate = `${wanted}-${suffix}`;
    if (!taken(candidate)) return candidate;
  }
}

// A fresh team from a version: new agents (with new ids and no credentials), their skills, private
// channels for the viewer and the agents, and the workflows without endpoints or runs.
function instantiate(context: RequestContext, viewer: Viewer, blueprint: BlueprintRecord) {
  const { store, live, clock } = context.services;
  const workspaceId = viewer.workspace.id;
  const now = isoAt(clock());
  const { agents, skills, channels, workflows } = blueprint.definitionJson;
  const agentMembers: string[] = [];
  const agentIds = new Map<string, string>();
  for (const agent of agents) {
    const handle = freeName(agent.handle, (name) => store.memberByHandle(workspaceId, name) !== undefined);
    const id = newId("ag");
    const memberId = newId("m");
    store.agents.set(id, { ...agent, id, workspaceId, handle, adapter: "socket", status: "idle", avatarColor: "sky" });
    store.members.set(memberId, { memberId, workspaceId, kind: "agent", userId: null, agentId: id, role: "member" });
    agentMembers.push(memberId);
    agentIds.set(agent.handle, id);
  }
  for (const skill of skills) {
    const agentId = agentIds.get(skill.agentHandle);
    if (agentId === undefined) continue;
    const owned = store.skills.get(agentId) ?? new Map<string, SkillRecord>();
    owned.set(skill.name, { name: skill.name, markdown: skill.markdown, version: 1, updatedAt: now });
    store.skills.set(agentId, owned);
  }
  const channelTaken = (name: string) =>
    [...store.conversations.values()].some((c) => c.workspaceId === workspaceId && c.kind === "channel" && c.name === name);
  for (const channel of channels) {
    const id = newId("c");
    const members = [
      { memberId: viewer.member.memberId, role: "admin" as const },
      ...agentMembers.map((memberId) => ({ memberId, role: "member" as const })),
    ];
    store.conversations.set(id, {
      id,
      workspaceId,
      kind: "channel",
      name: freeName(channel.name, channelTaken),
      topic: channel.topic,
      archived: false,
      members,
    });
    live.subscribeMembers(
      id,
      members.map((entry) => entry.memberId),
    );
  }
  for (const workflow of workflows) {
    const id = newId("wf");
    store.workflows.set(id, {
      ...workflow,
      definition: structuredClone(workflow.definition),
      id,
      workspaceId,
      status: "active",
      version: 1,
      endpoints: [],
      runs: [],
    });
  }
  return { agents: agents.length, channels: channels.length, workflows: workflows.length };
}

async function exportBlueprint(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const name = typeof fields?.["name"] === "string" ? fields["name"].trim() : "";
  const description = fields?.["description"] ?? "";
  if (name === "" || name.length > MAX_NAME || typeof description !== "string" || description.length > MAX_DESCRIPTION) {
    return failure(400, "validation");
  }
  if (fields?.["exportWorkspace"] !== true) return failure(400, "validation");
  const { store, clock } = context.services;
  const blueprints = store.platformAdmin.blueprints;
  const earlier = [...blueprints.values()].filter((entry) => entry.workspaceId === viewer.workspace.id && entry.name === name);
  const blueprint: BlueprintRecord = {
    id: newId("bp"),
    workspaceId: viewer.workspace.id,
    name,
    version: Math.max(0, ...earlier.map((entry) => entry.version)) + 1,
    description: description.trim(),
    definitionJson: exportTeam(store, viewer.workspace.id),
    createdAt: isoAt(clock()),
  };
  blueprints.set(blueprint.id, blueprint);
  audit(context, viewer, "blueprint.exported", `${name} v${blueprint.version}`);
  return jsonReply(201, { blueprint: present(blueprint) });
}

// Team blueprints: exporting the workspace as a new immutable version and instantiating one.
export function addPlatformBlueprintRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/team-blueprints",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, {
          blueprints: [...store.platformAdmin.blueprints.values()]
            .filter((blueprint) => blueprint.workspaceId === viewer.workspace.id)
            .reverse()
            .map(present),
        }),
      ),
    )
    .add("POST", "/team-blueprints", viewerRoute(exportBlueprint))
    .add(
      "POST",
      "/team-blueprints/:id/apply",
      viewerRoute((context, viewer) => {
        const blueprint = context.services.store.platformAdmin.blueprints.get(context.params["id"] ?? "");
        if (!blueprint || blueprint.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
        const counts = instantiate(context, viewer, blueprint);
        audit(context, viewer, "blueprint.applied", `${blueprint.name} v${blueprint.version}`);
        return jsonReply(200, counts);
      }),
    );
}
