import type { MemberRecord, MembersReply } from "../state/index.ts";

/** What the work screens show of a member. */
export interface MemberInfo {
  memberId: string;
  name: string;
  handle: string;
  kind: "user" | "agent";
}

function info(record: MemberRecord, kind: MemberInfo["kind"]): MemberInfo {
  return { memberId: record.memberId, name: record.name ?? "", handle: record.handle ?? "", kind };
}

/** Humans, then agents, in the server's order. */
export function memberList(reply: MembersReply | undefined): MemberInfo[] {
  if (reply === undefined) return [];
  return [...reply.humans.map((m) => info(m, "user")), ...reply.agents.map((m) => info(m, "agent"))];
}

export function memberMap(members: readonly MemberInfo[]): ReadonlyMap<string, MemberInfo> {
  return new Map(members.map((member) => [member.memberId, member]));
}
