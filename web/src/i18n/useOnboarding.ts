import { useCallback, useMemo, useState } from "react";
import {
  useAccountServiceMode,
  useAgents,
  useConversations,
  useIsSpectator,
  useMe,
  useMembers,
  useMessages,
  useTasks,
} from "../state/index.ts";
import {
  onboardingDismissedKey,
  pageDismissalStorage,
  readDismissed,
  writeDismissed,
  type DismissalStorage,
} from "./onboardingDismissal.ts";
import { agentHasSpoken, agentList, firstAgent, onboardingSteps, type OnboardingAgent, type OnboardingStep } from "./onboardingSteps.ts";
import { currentLocale, translate } from "./translate.ts";

export interface OnboardingState {
  /** None of the lists the checklist reads is still loading. */
  ready: boolean;
  steps: OnboardingStep[];
  doneCount: number;
  complete: boolean;
  dismissed: boolean;
  dismiss: () => void;
  restore: () => void;
  agent: OnboardingAgent | null;
  firstChannelId: string | null;
  /** No agent has spoken yet. */
  fresh: boolean;
  addAgent: { href: string; label: string };
}

const NO_AGENT_MEMBERS: ReadonlySet<string> = new Set();

/** The getting-started checklist of the current workspace, watching `conversationId` or the first channel. */
export function useOnboarding(conversationId?: string, storage: DismissalStorage | null = pageDismissalStorage()): OnboardingState {
  const locale = currentLocale();
  const me = useMe();
  const spectator = useIsSpectator();
  const accountServiceMode = useAccountServiceMode();
  const agents = useAgents();
  const members = useMembers();
  const tasks = useTasks();
  const conversations = useConversations();

  const firstChannelId = conversations.data?.find((conversation) => conversation.kind === "channel")?.id ?? null;
  const watched = useMessages(conversationId ?? firstChannelId ?? undefined);

  const dismissalKey = onboardingDismissedKey(me.data?.workspaceId);
  const [stored, setStored] = useState(() => ({ key: dismissalKey, dismissed: readDismissed(storage, dismissalKey) }));
  // A workspace switch reads the new workspace's flag during the same render.
  const storedDismissed = stored.key === dismissalKey ? stored.dismissed : readDismissed(storage, dismissalKey);
  if (stored.key !== dismissalKey) setStored({ key: dismissalKey, dismissed: storedDismissed });

  const dismiss = useCallback(() => {
    writeDismissed(storage, dismissalKey, true);
    setStored({ key: dismissalKey, dismissed: true });
  }, [storage, dismissalKey]);
  const restore = useCallback(() => {
    writeDismissed(storage, dismissalKey, false);
    setStored({ key: dismissalKey, dismissed: false });
  }, [storage, dismissalKey]);

  const agent = useMemo(() => firstAgent(agents.data), [agents.data]);
  const agentCount = agentList(agents.data).length;
  const agentMemberIds = useMemo(
    () => (members.data ? new Set(members.data.agents.map((member) => member.memberId)) : NO_AGENT_MEMBERS),
    [members.data],
  );
  const facts = {
    accountServiceMode,
    locale,
    agent,
    agentCount,
    agentMemberIds,
    humanCount: members.data?.humans.length ?? 0,
    taskCount: tasks.data?.tasks.length ?? 0,
    watchedMessages: watched.messages,
  };
  const steps = onboardingSteps(facts);
  const doneCount = steps.filter((step) => step.done).length;

  return {
    ready: !(agents.isLoading || members.isLoading || tasks.isLoading || conversations.isLoading || watched.isLoading),
    steps,
    doneCount,
    complete: doneCount === steps.length,
    dismissed: storedDismissed || spectator,
    dismiss,
    restore,
    agent,
    firstChannelId,
    fresh: !agentHasSpoken(facts),
    addAgent: accountServiceMode
      ? { href: "/bots?invite=1", label: translate(locale, "onboarding.agent.cta") }
      : { href: "/members?add=agent", label: "Add agent" },
  };
}
