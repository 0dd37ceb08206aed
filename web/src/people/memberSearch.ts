import type { MemberRecord } from "../state/index.ts";

function text(value: unknown): string {
  return typeof value === "string" ? value.toLowerCase() : "";
}

/** People whose name, handle or e-mail contains the search, compared in lower case. */
export function matchingPeople(people: readonly MemberRecord[], search: string): MemberRecord[] {
  const needle = search.toLowerCase();
  if (needle === "") return [...people];
  return people.filter((person) => [person.name, person.handle, person["email"]].some((field) => text(field).includes(needle)));
}

/** Agents whose name or handle contains the search, compared in lower case. */
export function matchingAgents(agents: readonly MemberRecord[], search: string): MemberRecord[] {
  const needle = search.toLowerCase();
  if (needle === "") return [...agents];
  return agents.filter((agent) => [agent.name, agent.handle].some((field) => text(field).includes(needle)));
}

/** The avatar state of an agent in the members list. */
export function listAgentAvatarStatus(status: unknown): string {
  if (status === "working") return "working";
  if (status === "idle") return "idle";
  return "offline";
}

/** The avatar state of an agent on an org card; provisioning counts as idle. */
export function cardAgentAvatarStatus(status: unknown): string {
  if (status === "working") return "working";
  if (status === "idle" || status === "provisioning") return "idle";
  return "offline";
}
