import type { MemberRecord, MembersReply } from "../state/index.ts";

/** A member as the members dialog lists it. */
export interface ChannelMemberRow {
  memberId: string;
  name: string;
  handle: string;
  avatarColor: string;
  kind: "user" | "agent";
  /** People only. */
  avatarUrl: string | null;
  /** Agents only, when they have one. */
  title: string | null;
}

const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

function rowOf(record: MemberRecord, kind: "user" | "agent"): ChannelMemberRow {
  return {
    memberId: record.memberId,
    name: text(record.name) ?? "unknown",
    handle: text(record.handle) ?? "unknown",
    avatarColor: text(record["avatarColor"]) ?? "slate",
    kind,
    avatarUrl: kind === "user" ? text(record["avatarUrl"]) : null,
    title: kind === "agent" ? text(record["title"]) : null,
  };
}

function unknownRow(memberId: string): ChannelMemberRow {
  return { memberId, name: "unknown", handle: "unknown", avatarColor: "slate", kind: "user", avatarUrl: null, title: null };
}

const byName = (a: ChannelMemberRow, b: ChannelMemberRow) => a.name.localeCompare(b.name);

/** The channel's members sorted by name; ids the workspace list lacks show as "unknown". */
export function channelMemberRows(memberIds: readonly string[], members: MembersReply | undefined): ChannelMemberRow[] {
  const known = new Map<string, ChannelMemberRow>();
  for (const record of members?.humans ?? []) known.set(record.memberId, rowOf(record, "user"));
  for (const record of members?.agents ?? []) known.set(record.memberId, rowOf(record, "agent"));
  return memberIds.map((memberId) => known.get(memberId) ?? unknownRow(memberId)).sort(byName);
}

/** The workspace's agents that are not in the channel, sorted by name. People cannot be added here. */
export function addableAgentRows(memberIds: readonly string[], members: MembersReply | undefined): ChannelMemberRow[] {
  const inChannel = new Set(memberIds);
  return (members?.agents ?? [])
    .filter((record) => !inChannel.has(record.memberId))
    .map((record) => rowOf(record, "agent"))
    .sort(byName);
}
