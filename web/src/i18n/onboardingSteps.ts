import type { Message } from "../state/index.ts";
import { translate, type Locale } from "./translate.ts";

export type OnboardingStepId = "agent" | "hello" | "task" | "invite";

export interface OnboardingStep {
  id: OnboardingStepId;
  title: string;
  why: string;
  done: boolean;
  /** Only on the "agent" step, once there is an agent. */
  status?: string;
}

/** The first agent as the checklist shows it. */
export interface OnboardingAgent {
  handle: string;
  name: string;
  status: string;
}

export interface OnboardingFacts {
  accountServiceMode: boolean;
  locale: Locale;
  /** The first of the agents list, if any. */
  agent: OnboardingAgent | null;
  agentCount: number;
  /** The member ids of the members reply's agents. */
  agentMemberIds: ReadonlySet<string>;
  humanCount: number;
  taskCount: number;
  watchedMessages: readonly Message[];
}

/** The first element of an agents reply ({agents: [...]}) as {handle, name, status}, or null. */
export function firstAgent(reply: unknown): OnboardingAgent | null {
  const agents = agentList(reply);
  const first: unknown = agents[0];
  if (typeof first !== "object" || first === null) return null;
  const record = first as Record<string, unknown>;
  return {
    handle: textField(record["handle"]),
    name: textField(record["name"]),
    status: textField(record["status"]),
  };
}

export function agentList(reply: unknown): unknown[] {
  if (typeof reply !== "object" || reply === null) return [];
  const agents = (reply as { agents?: unknown }).agents;
  return Array.isArray(agents) ? agents : [];
}

function textField(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function agentStatusKey(status: string): string {
  if (status === "provisioning") return "onboarding.status.starting";
  if (status === "paused") return "onboarding.status.paused";
  return "onboarding.status.connected";
}

/** Whether an agent member wrote one of the watched messages. */
export function agentHasSpoken(facts: Pick<OnboardingFacts, "agentMemberIds" | "watchedMessages">): boolean {
  return facts.watchedMessages.some((message) => facts.agentMemberIds.has(message.memberId));
}

/** The four checklist steps, in order. */
export function onboardingSteps(facts: OnboardingFacts): OnboardingStep[] {
  const t = (key: string, values?: Record<string, string>) => translate(facts.locale, key, values);
  const { agent } = facts;

  const agentStep: OnboardingStep = {
    id: "agent",
    title: facts.accountServiceMode ? t("onboarding.agent.title") : "Add an agent",
    why: facts.accountServiceMode
      ? t("onboarding.agent.why")
      : "Agents are members here, not bots: they have a handle, a role, and they read the same channels you do.",
    done: facts.agentCount > 0,
  };
  if (agent !== null) agentStep.status = t(agentStatusKey(agent.status), { handle: agent.handle });

  return [
    agentStep,
    {
      id: "hello",
      title: agent === null ? t("onboarding.hello.titleAny") : t("onboarding.hello.title", { handle: agent.handle }),
      why: t("onboarding.hello.why"),
      done: agentHasSpoken(facts),
    },
    { id: "task", title: t("onboarding.task.title"), why: t("onboarding.task.why"), done: facts.taskCount > 0 },
    {
      id: "invite",
      title: t("onboarding.invite.title"),
      why: t("onboarding.invite.why"),
      done: facts.humanCount > 1,
    },
  ];
}
