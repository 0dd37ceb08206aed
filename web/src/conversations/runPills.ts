import type { AgentRun, DirectoryMember, RunFailure } from "../state/index.ts";

/** A run is shown for less than this long after it started. */
export const RUN_SHOWN_MS = 180_000;
/** The step of the pills' seconds. */
export const RUN_PILL_REFRESH_MS = 1000;
/** Longest free failure text shown as it is; longer ones are cut. */
export const MAX_FAILURE_TEXT = 80;

/** What a run is doing shortly after it began, by what started it. */
export const runTriggerTexts: Readonly<Record<string, string>> = {
  mention: "drafting a reply",
  dm: "replying to you",
  scheduled: "checking the channel for anything relevant",
  assigned: "picking up work",
  approval_response: "acting on your approval",
  test: "running a test heartbeat",
};

/** The plain words for the codes of a reply the server blocked. */
export const runFailureLabels: Readonly<Record<string, string>> = {
  heartbeat_leaked: "tried to reply with silence sentinel",
  tool_use_markup: "leaked tool-call markup",
  tool_call_json: "pasted a tool call as text",
  function_call_json: "pasted a function call as text",
  action_json_leaked: "pasted an <actions> entry as text",
  curl_transcript: "pasted a curl transcript",
  bearer_token_leak: "leaked its auth token",
  pure_json_dump: "returned a raw JSON dump",
  history_format_echo: "echoed the prompt format",
  runaway_repetition: "got stuck in a repetition loop",
  empty_body: "returned an empty reply",
  python_traceback: "crashed with a python traceback",
  gateway_error_echo: "passed through an LLM-gateway error",
  assistant_refusal: "hallucinated an assistant refusal",
  meta_narration: "narrated the action instead of doing it",
  done_requires_evidence: "tried to mark task done without evidence",
};

const lookup = (table: Readonly<Record<string, string>>, key: string) => (Object.hasOwn(table, key) ? table[key] : undefined);

/** The phase text of a run `elapsedMs` after it started. */
export function runPhaseLabels(elapsedMs: number, trigger: string): string {
  if (elapsedMs < 1200) return "reading the thread";
  if (elapsedMs < 3500) return lookup(runTriggerTexts, trigger) ?? "working";
  if (elapsedMs < 12_000) return "thinking";
  if (elapsedMs < 30_000) return "still thinking (long answer)";
  return "running tools / waiting on model";
}

// "output rejected: empty_body", "guard: new_code": the word after the colon is the code.
const CODED_ERROR = /^[a-z_]+(?:\s*rejected)?:\s*([a-z_]+)/i;

/** An error of a finished run in plain words. */
export function runFailureText(error: unknown): string {
  const text = typeof error === "string" ? error : String(error);
  const code = CODED_ERROR.exec(text)?.[1];
  if (code !== undefined) return lookup(runFailureLabels, code) ?? `blocked (${code})`;
  const codePoints = [...text];
  return codePoints.length <= MAX_FAILURE_TEXT ? text : `${codePoints.slice(0, MAX_FAILURE_TEXT - 3).join("")}…`;
}

/** The failure pill's text after the agent's name: the first error, and how many more there are. */
export function runFailureSummary(errors: readonly unknown[]): string {
  const first = errors.length === 0 ? "unknown" : runFailureText(errors[0]);
  return errors.length > 1 ? `${first} (+${errors.length - 1} more)` : first;
}

type NamedRecord = Pick<AgentRun, "agentName" | "agentHandle"> & { agentId: string | null };

/** The name a run or failure shows: its own, the agent's in the directory, its handle, or "agent". */
export function runAgentName(record: NamedRecord, directory: Readonly<Record<string, DirectoryMember>>): string {
  if (record.agentName) return record.agentName;
  const { agentId } = record;
  const agent =
    agentId === null
      ? undefined
      : Object.values(directory).find((member) => member.kind === "agent" && (member as { id?: unknown }).id === agentId);
  if (agent?.name) return agent.name;
  if (record.agentHandle) return `@${record.agentHandle}`;
  return "agent";
}

/** The moment the last of the runs stops being shown; minus infinity without runs. */
export function runsShownUntil(runs: Readonly<Record<string, AgentRun>>): number {
  return Math.max(...Object.values(runs).map((run) => run.startedAt + RUN_SHOWN_MS));
}

export interface ShownRun {
  runId: string;
  name: string;
  phase: string;
  seconds: number;
}

/**
 * The runs started less than the shown time ago, oldest first. Runs carry no
 * conversation, so every conversation shows all of them.
 */
export function shownRuns(
  runs: Readonly<Record<string, AgentRun>>,
  directory: Readonly<Record<string, DirectoryMember>>,
  now: number,
): ShownRun[] {
  return Object.entries(runs)
    .filter(([, run]) => now - run.startedAt < RUN_SHOWN_MS)
    .sort(([, a], [, b]) => a.startedAt - b.startedAt)
    .map(([runId, run]) => {
      const elapsed = Math.max(0, now - run.startedAt);
      return {
        runId,
        name: runAgentName(run, directory),
        phase: runPhaseLabels(elapsed, run.trigger),
        seconds: Math.floor(elapsed / 1000),
      };
    });
}

export interface ShownFailure {
  runId: string;
  name: string;
  text: string;
}

/** The recent failures of this conversation and those that name none. */
export function shownFailures(
  failures: readonly RunFailure[],
  directory: Readonly<Record<string, DirectoryMember>>,
  conversationId: string,
): ShownFailure[] {
  return failures
    .filter((failure) => failure.conversationId == null || failure.conversationId === conversationId)
    .map((failure) => ({
      runId: failure.runId,
      name: runAgentName(failure, directory),
      text: runFailureSummary(failure.errors),
    }));
}
