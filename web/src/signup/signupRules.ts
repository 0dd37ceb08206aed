import { agentSetupProblem, type AgentCheckedFields } from "../agents/index.ts";

export const MIN_PASSWORD_LENGTH = 8;

/** The account handle as typed: only turned into lower case. */
export function accountHandle(text: string): string {
  return text.toLowerCase();
}

export interface AccountFields {
  readonly name: string;
  readonly handle: string;
  readonly email: string;
  readonly password: string;
}

/** Whether the account step may be sent; the password counts UTF-16 code units, as the page does. */
export function canCreateAccount(fields: AccountFields, busy: boolean): boolean {
  return !busy && fields.name !== "" && fields.handle !== "" && fields.email !== "" && fields.password.length >= MIN_PASSWORD_LENGTH;
}

export type FirstAgentFields = AgentCheckedFields;

/** Whether the first agent may be installed: a name, a handle of two, a key of ten, a base URL where needed. */
export function canInstallFirstAgent(fields: FirstAgentFields, busy: boolean): boolean {
  return !busy && agentSetupProblem("first-agent", fields) === null;
}

/** The ids of every channel in a conversation list, in its order. */
export function channelIdsOf(conversations: readonly { readonly id: string; readonly kind: string }[]): string[] {
  return conversations.filter((conversation) => conversation.kind === "channel").map((conversation) => conversation.id);
}
