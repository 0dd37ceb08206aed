import type { Clock } from "./clock.ts";
import { newId } from "./ids.ts";
import type { LiveChannel } from "./live/channel.ts";
import { postMessage } from "./messaging.ts";
import type { ConversationRecord, MemberRecord, MessageRecord } from "./records.ts";
import type { Store } from "./store.ts";

export interface AgentRunSettings {
  // How long a run takes from "agent.run.started" to "agent.run.finished".
  finishAfterMs: number;
  // Errors the next runs finish with; a run with errors posts no reply.
  errors: string[];
  // Whether a run that ends well posts the agent's reply before it finishes.
  reply: boolean;
}

export const defaultAgentRunSettings: AgentRunSettings = { finishAfterMs: 4000, errors: [], reply: true };

interface Deps {
  store: Store;
  live: LiveChannel;
  clock: Clock;
}

// A stand-in for agents at work: a person's message that mentions an agent of the conversation
// (or any message to an agent in a direct conversation) starts a run of that agent, which
// finishes a little later, optionally with errors, and may post a reply.
export class AgentRuns {
  private settings: AgentRunSettings;
  private readonly timers = new Set<NodeJS.Timeout>();

  constructor(
    private readonly deps: Deps,
    settings: Partial<AgentRunSettings> = {},
  ) {
    this.settings = { ...defaultAgentRunSettings, ...settings };
  }

  configure(settings: Partial<AgentRunSettings>): AgentRunSettings {
    this.settings = { ...this.settings, ...settings };
    return { ...this.settings, errors: [...this.settings.errors] };
  }

  onMessage(workspaceId: string, conversation: ConversationRecord, message: MessageRecord): void {
    const author = this.deps.store.members.get(message.memberId);
    if (author?.kind !== "user") return;
    for (const { agent, trigger } of this.triggeredAgents(conversation, message)) {
      this.start(workspaceId, conversation, message, agent, trigger);
    }
  }

  close(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  private triggeredAgents(conversation: ConversationRecord, message: MessageRecord) {
    const { store } = this.deps;
    const agents = conversation.members
      .map((entry) => store.members.get(entry.memberId))
      .filter((member): member is MemberRecord => member?.kind === "agent");
    if (conversation.kind === "dm") return agents.map((agent) => ({ agent, trigger: "dm" }));
    return agents.filter((agent) => message.mentions.includes(agent.memberId)).map((agent) => ({ agent, trigger: "mention" }));
  }

  private start(workspaceId: string, conversation: ConversationRecord, message: MessageRecord, agent: MemberRecord, trigger: string): void {
    const { store, live } = this.deps;
    const record = agent.agentId === null ? undefined : store.agents.get(agent.agentId);
    if (!record) return;
    const { errors, reply, finishAfterMs } = this.settings;
    const runId = newId("run");
    const names = { agentId: record.id, agentName: record.name, agentHandle: record.handle };
    const audience = { kind: "conversation", conversationId: conversation.id } as const;
    live.publish(workspaceId, { type: "agent.run.started", conversationId: conversation.id, ...names, runId, trigger }, audience);
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      const workspace = store.workspaces.get(workspaceId);
      const stillThere = store.conversations.get(conversation.id) === conversation;
      if (reply && errors.length === 0 && workspace && stillThere && !conversation.archived) {
        const authorHandle = store.handleOf(store.members.get(message.memberId) ?? agent);
        postMessage(this.deps, { member: agent, workspace }, conversation, {
          bodyMd: `On it, @${authorHandle}. I read the thread and nothing is blocking from my side.`,
          parentId: message.parentId,
          attachments: [],
        });
      }
      live.publish(
        workspaceId,
        {
          type: "agent.run.finished",
          conversationId: conversation.id,
          ...names,
          runId,
          status: errors.length === 0 ? "ok" : "failed",
          ...(errors.length === 0 ? {} : { errors: [...errors] }),
        },
        audience,
      );
    }, finishAfterMs);
    timer.unref();
    this.timers.add(timer);
  }
}
