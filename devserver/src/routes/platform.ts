import { failure, jsonReply, type Reply } from "../http/reply.js";
import { newId } from "../ids.js";
import type { DecisionRecord } from "../platformRecords.js";
import type { Viewer } from "../viewer.js";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.js";
import { asObject, isText } from "./validate.js";

const KINDS = ["decision", "precedent", "policy", "exception", "steer"];
const SOURCES = ["observer", "human"];

function present({ workspaceId: _workspace, ...record }: DecisionRecord) {
  return record;
}

// The decision memory: records are added and corrected; a correction keeps the old record, superseded.
export function addPlatformRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/decisions",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, {
          decisions: [...store.decisions.values()].filter((record) => record.workspaceId === viewer.workspace.id).reverse().map(present),
        }),
      ),
    )
    .add("POST", "/decisions/observe", viewerRoute((context, viewer) => record(context, viewer, undefined)))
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
    alternativesJson: alternatives as string[],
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
