import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import type { DecisionRecord, PrRoomRecord } from "../platformRecords.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { addPlatformAppRoutes } from "./platformApps.ts";
import { addPlatformBlueprintRoutes } from "./platformBlueprints.ts";
import { addPlatformEnterpriseRoutes } from "./platformEnterprise.ts";
import { addPlatformRunRoutes } from "./platformRuns.ts";
import { addPlatformStageRoutes } from "./platformStages.ts";
import { asObject, isText } from "./validate.ts";

const KINDS = ["decision", "precedent", "policy", "exception", "steer"];
const SOURCES = ["observer", "human"];

function present({ workspaceId: _workspace, ...record }: DecisionRecord) {
  return record;
}

const PROVIDERS = ["github", "gitlab"];
// "owner/repository", neither part made of dots only, so the provider address stays where it belongs.
const REPOSITORY = /^(?!\.+\/)[\w.-]+\/(?!\.+$)[\w.-]+$/;

function presentRoom({ workspaceId: _workspace, ...room }: PrRoomRecord) {
  return room;
}

// The decision memory (a correction keeps the old record, superseded) and the PR rooms.
export function addPlatformRoutes(router: ApiRouter): void {
  addPlatformAppRoutes(router);
  addPlatformStageRoutes(router);
  addPlatformBlueprintRoutes(router);
  addPlatformRunRoutes(router);
  addPlatformEnterpriseRoutes(router);
  router
    .add(
      "GET",
      "/pr-rooms",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, { rooms: [...store.prRooms.values()].filter((room) => room.workspaceId === viewer.workspace.id).map(presentRoom) }),
      ),
    )
    .add("POST", "/pr-rooms", viewerRoute(createRoom))
    .add(
      "POST",
      "/pr-rooms/:id/sync",
      viewerRoute(({ params, services: { store } }, viewer) => {
        const room = store.prRooms.get(params["id"] ?? "");
        if (!room || room.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
        // Without a connector there is no way to reach the provider.
        if (room.connectorId === null) {
          room.lastError = "No connector: attach one to sync";
          return jsonReply(200, { room: presentRoom(room) });
        }
        delete room.lastError;
        Object.assign(room, {
          title: room.title || `Update ${room.repository}`,
          state: "open",
          headRef: "feature",
          baseRef: "main",
          diffJson: [{ path: "src/app.ts" }, { path: "README.md" }],
          checksJson: [{ name: "ci", status: "completed" }],
          reviewsJson: [{ reviewer: "ada", state: "approved" }],
          protectionJson: { requiredReviews: 1 },
        });
        return jsonReply(200, { room: presentRoom(room) });
      }),
    )
    .add(
      "GET",
      "/decisions",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, {
          decisions: [...store.decisions.values()]
            .filter((record) => record.workspaceId === viewer.workspace.id)
            .reverse()
            .map(present),
        }),
      ),
    )
    .add(
      "POST",
      "/decisions/observe",
      viewerRoute((context, viewer) => record(context, viewer, undefined)),
    )
    .add(
      "POST",
      "/decisions/:id/correct",
      viewerRoute((context, viewer) => {
        const old = context.services.store.decisions.get(context.params["id"] ?? "");
        if (!old || old.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
        if (old.status !== "active") return failure(409, "already_superseded");
        return record(context, viewer, old);
      }),
    );
}

async function record(context: RequestContext, viewer: Viewer, corrected: DecisionRecord | undefined): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const title = typeof fields?.["title"] === "string" ? fields["title"].trim() : "";
  const decision = typeof fields?.["decision"] === "string" ? fields["decision"].trim() : "";
  const rationale = fields?.["rationale"] ?? "";
  const alternatives = fields?.["alternatives"] ?? [];
  const provenance = fields?.["provenance"] ?? {};
  const kind = fields?.["kind"];
  const source = fields?.["source"];
  if (
    title === "" ||
    title.length > 300 ||
    decision === "" ||
    decision.length > 10_000 ||
    !isText(rationale, 10_000) ||
    !KINDS.includes(kind as string) ||
    !SOURCES.includes(source as string) ||
    !Array.isArray(alternatives) ||
    !alternatives.every((entry) => isText(entry, 1000)) ||
    asObject(provenance) === undefined ||
    Array.isArray(provenance)
  ) {
    return failure(400, "validation");
  }
  const entry: DecisionRecord = {
    id: newId("dec"),
    workspaceId: viewer.workspace.id,
    kind: kind as string,
    title,
    decision,
    rationale,
    alternativesJson: alternatives,
    provenanceJson: provenance as Record<string, unknown>,
    source: source as string,
    status: "active",
  };
  if (corrected) {
    corrected.status = "superseded";
    entry.supersedes = corrected.id;
  }
  context.services.store.decisions.set(entry.id, entry);
  return jsonReply(201, { decision: present(entry) });
}

async function createRoom(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const { store } = context.services;
  const provider = fields?.["provider"];
  const repository = fields?.["repository"];
  const prNumber = fields?.["prNumber"];
  const conversationId = fields?.["conversationId"];
  const conversation = typeof conversationId === "string" ? store.conversations.get(conversationId) : undefined;
  const connectorId = fields?.["connectorId"] ?? null;
  const connector = typeof connectorId === "string" ? store.automation.connectors.get(connectorId) : undefined;
  if (
    !PROVIDERS.includes(provider as string) ||
    !isText(repository, 200) ||
    !REPOSITORY.test(repository) ||
    !Number.isInteger(prNumber) ||
    (prNumber as number) < 1 ||
    !conversation ||
    conversation.workspaceId !== viewer.workspace.id ||
    conversation.kind !== "channel" ||
    (connectorId !== null && (!connector || connector.workspaceId !== viewer.workspace.id))
  ) {
    return failure(400, "validation");
  }
  const host = provider === "github" ? "https://github.com" : "https://gitlab.com";
  const path = provider === "github" ? `pull/${prNumber as number}` : `-/merge_requests/${prNumber as number}`;
  const room: PrRoomRecord = {
    id: newId("prr"),
    workspaceId: viewer.workspace.id,
    title: "",
    provider: provider as PrRoomRecord["provider"],
    state: "unsynced",
    repository,
    prNumber: prNumber as number,
    headRef: "",
    baseRef: "",
    conversationId: conversation.id,
    connectorId: connectorId as string | null,
    diffJson: [],
    checksJson: [],
    reviewsJson: [],
    protectionJson: {},
    url: `${host}/${repository}/${path}`,
  };
  store.prRooms.set(room.id, room);
  return jsonReply(201, { room: presentRoom(room) });
}
