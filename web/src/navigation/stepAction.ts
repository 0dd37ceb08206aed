import { translate, type Locale, type OnboardingAgent, type OnboardingStep } from "../i18n/index.ts";

/** What an open checklist step offers: a link, or only a line saying what comes first. */
export type StepAction = { kind: "link"; to: string; label: string; primary: boolean } | { kind: "status"; text: string };

export interface StepContext {
  locale: Locale;
  agent: OnboardingAgent | null;
  firstChannelId: string | null;
  addAgent: { href: string; label: string };
}

/** The call to action of a step; none once it is done. */
export function stepAction(step: OnboardingStep, context: StepContext): StepAction | null {
  if (step.done) return null;
  const { locale, agent, firstChannelId, addAgent } = context;
  switch (step.id) {
    case "agent":
      return { kind: "link", to: addAgent.href, label: addAgent.label, primary: true };
    case "hello":
      if (agent === null) return { kind: "status", text: translate(locale, "gs.needAgent") };
      return {
        kind: "link",
        to: firstChannelId === null ? "/" : `/c/${encodeURIComponent(firstChannelId)}`,
        label: translate(locale, "gs.mention", { handle: agent.handle }),
        primary: true,
      };
    case "task":
      return { kind: "link", to: "/board", label: translate(locale, "gs.openBoard"), primary: false };
    case "invite":
      return { kind: "link", to: "/members", label: translate(locale, "gs.members"), primary: false };
  }
}
