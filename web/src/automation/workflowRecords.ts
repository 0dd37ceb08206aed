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

/** The reply of "New endpoint": the address and its signing secret, shown once. */
export interface IssuedEndpoint {
  endpoint: WorkflowEndpoint;
  signingSecret: string;
}
