import { isRecord, listOf, MalformedReply } from "../api/index.ts";

/** Durable workflows as the server lists them. */
export interface WorkflowEndpoint {
  id: string;
  name: string;
  url: string;
}

export interface WorkflowRun {
  id: string;
  status: string;
  currentStateId?: string;
  waitKind?: string;
  startedAt?: string;
}

export interface Workflow {
  id: string;
  name: string;
  description: string;
  status: string;
  version: number;
  triggerType: "manual" | "webhook";
  endpoints: WorkflowEndpoint[];
  latestRuns: WorkflowRun[];
}

export interface WorkflowState {
  id: string;
  type: string;
  name?: string;
  next?: string;
  onSuccess?: string;
  onFailure?: string;
  config: Record<string, unknown>;
}

export interface WorkflowDefinition {
  start: string;
  states: WorkflowState[];
}

/** What "New endpoint" shows once: the signing secret, and the address when the reply has one. */
export interface IssuedEndpoint {
  url: string | null;
  signingSecret: string;
}

/** The workflows of GET "/workflows"; one whose reply leaves out its endpoints or runs has none yet. */
export function workflowsOf(reply: unknown): Workflow[] {
  return listOf(isRecord(reply) ? reply["workflows"] : undefined)
    .filter(isRecord)
    .map((workflow) => ({
      ...(workflow as unknown as Workflow),
      endpoints: listOf<WorkflowEndpoint>(workflow["endpoints"]),
      latestRuns: listOf<WorkflowRun>(workflow["latestRuns"]),
    }));
}

/**
 * The reply of "New endpoint". The secret is what the banner is for: without
 * it the reply counts as failed; without the address the secret still shows
 * (the address also appears in the workflow's list).
 */
export function issuedEndpointOf(reply: unknown): IssuedEndpoint {
  const signingSecret = isRecord(reply) ? reply["signingSecret"] : undefined;
  if (typeof signingSecret !== "string" || signingSecret === "") throw new MalformedReply("signingSecret");
  const endpoint = isRecord(reply) ? reply["endpoint"] : undefined;
  const url = isRecord(endpoint) && typeof endpoint["url"] === "string" && endpoint["url"] !== "" ? endpoint["url"] : null;
  return { url, signingSecret };
}
