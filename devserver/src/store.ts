import type { AgentOversightRecord } from "./agentOversightRecords.ts";
import type { BotWorkspaceRecord, LinkedBotRecord } from "./botRecords.ts";
import type { ApprovalDecisionRecord, CompletionRecord, NeedsYouRecord, SkillRecord } from "./oversightRecords.ts";
import { PeopleRecords } from "./peopleRecords.ts";
import type { WorkflowRecord } from "./workflowEngine.ts";
import { emptyAutomationState } from "./connectorRecords.ts";
import type { AppRecord, DecisionRecord, PrRoomRecord } from "./platformRecords.ts";
import { emptyPlatformAdmin } from "./platformAdmin.ts";
import type {
  AgentRecord,
  ApprovalRecord,
  ArtifactRecord,
  BoardStageRecord,
  ConversationRecord,
  GoalRecord,
  InviteRecord,
  MemberRecord,
  MessageRecord,
  NotificationRecord,
  PlanningSettings,
  ReadState,
  StoredFile,
  TaskRecord,
  UserRecord,
  Workspace,
} from "./records.ts";

// All server data, in memory. One instance per running server; nothing survives a restart.
export class Store {
  readonly workspaces = new Map<string, Workspace>();
  readonly users = new Map<string, UserRecord>();
  readonly members = new Map<string, MemberRecord>();
  readonly agents = new Map<string, AgentRecord>();
  readonly conversations = new Map<string, ConversationRecord>();
  readonly files = new Map<string, StoredFile>();
  readonly tasks = new Map<string, TaskRecord>();
  readonly artifacts = new Map<string, ArtifactRecord>();
  readonly goals = new Map<string, GoalRecord>();
  readonly workflows = new Map<string, WorkflowRecord>();
  readonly automation = emptyAutomationState();
  readonly decisions = new Map<string, DecisionRecord>();
  readonly prRooms = new Map<string, PrRoomRecord>();
  readonly apps = new Map<string, AppRecord>();
  readonly platformAdmin = emptyPlatformAdmin();
  readonly boardStages: BoardStageRecord[] = [];
  readonly planning: PlanningSettings = { autoPlan: "auto", failNext: null };
  readonly approvals = new Map<string, ApprovalRecord>();
  readonly notifications = new Map<string, NotificationRecord>();
  readonly approvalDecisions = new Map<string, ApprovalDecisionRecord>();
  readonly needsYou = new Map<string, NeedsYouRecord>();
  readonly agentOversight = new Map<string, AgentOversightRecord>();
  readonly completions: CompletionRecord[] = [];
  // Each agent's skills by name.
  readonly skills = new Map<string, Map<string, SkillRecord>>();
  // Invitations by the digest of their token.
  readonly invites = new Map<string, InviteRecord>();
  // Attached agents' bot tokens: the digest of the token to the agent's id.
  readonly agentTokens = new Map<string, string>();
  readonly botWorkspaces = new Map<string, BotWorkspaceRecord>();
  // Linked bots by their agent id.
  readonly linkedBots = new Map<string, LinkedBotRecord>();
  readonly people = new PeopleRecords();
  // The workspace each person works in, when they chose one; else their first.
  readonly currentWorkspaces = new Map<string, string>();
  // Messages of each conversation, in `seq` order.
  private readonly messagesByConversation = new Map<string, MessageRecord[]>();
  private readonly messagesById = new Map<string, MessageRecord>();
  private readonly reads = new Map<string, ReadState>();

  userByEmail(email: string): UserRecord | undefined {
    const wanted = email.trim().toLowerCase();
    for (const user of this.users.values()) {
      if (user.email.toLowerCase() === wanted) return user;
    }
    return undefined;
  }

  membersOfUser(userId: string): MemberRecord[] {
    return [...this.members.values()].filter((member) => member.userId === userId);
  }

  membersOfWorkspace(workspaceId: string): MemberRecord[] {
    return [...this.members.values()].filter((member) => member.workspaceId === workspaceId);
  }

  memberByHandle(workspaceId: string, handle: string): MemberRecord | undefined {
    const wanted = handle.toLowerCase();
    return this.membersOfWorkspace(workspaceId).find((member) => this.handleOf(member).toLowerCase() === wanted);
  }

  handleOf(member: MemberRecord): string {
    if (member.userId) return this.users.get(member.userId)?.handle ?? "";
    if (member.agentId) return this.agents.get(member.agentId)?.handle ?? "";
    return "";
  }

  nameOf(memberId: string): string {
    const member = this.members.get(memberId);
    if (member?.userId) return this.users.get(member.userId)?.name ?? "";
    if (member?.agentId) return this.agents.get(member.agentId)?.name ?? "";
    return "";
  }

  conversationsOfMember(memberId: string): ConversationRecord[] {
    return [...this.conversations.values()].filter((conversation) => isMemberOf(conversation, memberId));
  }

  // A conversation the member may see; others are reported as absent so ids do not leak.
  visibleConversation(conversationId: string, memberId: string): ConversationRecord | undefined {
    const conversation = this.conversations.get(conversationId);
    return conversation && isMemberOf(conversation, memberId) ? conversation : undefined;
  }

  messagesOf(conversationId: string): readonly MessageRecord[] {
    return this.messagesByConversation.get(conversationId) ?? [];
  }

  message(messageId: string): MessageRecord | undefined {
    return this.messagesById.get(messageId);
  }

  lastSeq(conversationId: string): number {
    return this.messagesOf(conversationId).at(-1)?.seq ?? 0;
  }

  addMessage(message: MessageRecord): void {
    const list = this.messagesByConversation.get(message.conversationId) ?? [];
    list.push(message);
    this.messagesByConversation.set(message.conversationId, list);
    this.messagesById.set(message.id, message);
  }

  // Drops a conversation with its messages and read marks.
  removeConversation(conversationId: string): void {
    for (const message of this.messagesOf(conversationId)) this.messagesById.delete(message.id);
    this.messagesByConversation.delete(conversationId);
    this.conversations.delete(conversationId);
    for (const key of [...this.reads.keys()]) {
      if (key.startsWith(`${conversationId}\u0000`)) this.reads.delete(key);
    }
  }

  readState(conversationId: string, memberId: string): ReadState {
    const key = `${conversationId}\u0000${memberId}`;
    let state = this.reads.get(key);
    if (!state) {
      state = { lastReadSeq: 0, muted: false };
      this.reads.set(key, state);
    }
    return state;
  }
}

export function isMemberOf(conversation: ConversationRecord, memberId: string): boolean {
  return conversation.members.some((entry) => entry.memberId === memberId);
}
