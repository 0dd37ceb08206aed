import type { OrgNodeRecord } from "../state/index.ts";

export type { OrgNodeRecord };

export interface OrgGrouping {
  /** Parent member id → children in display order. */
  byParent: ReadonlyMap<string, readonly OrgNodeRecord[]>;
  /** Nodes without a parent among the nodes, in display order. */
  roots: readonly OrgNodeRecord[];
  /** Nodes whose manager is not among the nodes. */
  orphanCount: number;
  /** Nodes no root reaches: members of a reporting cycle and everyone below one. */
  unreached: readonly OrgNodeRecord[];
}

const collator = new Intl.Collator(undefined, { sensitivity: "base" });

/** People before agents; within one kind by name in the locale's collation. */
export function compareOrgNodes(a: OrgNodeRecord, b: OrgNodeRecord): number {
  if (a.kind !== b.kind) return a.kind === "user" ? -1 : 1;
  return collator.compare(a.name, b.name);
}

/**
 * Groups the nodes by manager; a member whose manager is missing stands at the top. A member
 * reporting to itself has a manager among the nodes, so it is no root: like any cycle, it and
 * those below it are drawn apart.
 */
export function groupOrg(nodes: readonly OrgNodeRecord[]): OrgGrouping {
  const present = new Set(nodes.map((node) => node.memberId));
  const groups = new Map<string, OrgNodeRecord[]>();
  const roots: OrgNodeRecord[] = [];
  let orphanCount = 0;
  for (const node of nodes) {
    const parent = node.reportsTo;
    if (parent !== null && present.has(parent)) {
      const siblings = groups.get(parent) ?? [];
      siblings.push(node);
      groups.set(parent, siblings);
    } else {
      if (parent !== null && !present.has(parent)) orphanCount += 1;
      roots.push(node);
    }
  }
  for (const siblings of groups.values()) siblings.sort(compareOrgNodes);
  roots.sort(compareOrgNodes);
  const reached = reachableFrom(
    roots.map((root) => root.memberId),
    groups,
  );
  const unreached = nodes.filter((node) => !reached.has(node.memberId)).sort(compareOrgNodes);
  return { byParent: groups, roots, orphanCount, unreached };
}

/** Every member reachable from the starts through the children map; cycles are walked once. */
function reachableFrom(starts: readonly string[], byParent: ReadonlyMap<string, readonly OrgNodeRecord[]>): Set<string> {
  const visited = new Set<string>();
  const stack = [...starts];
  while (stack.length > 0) {
    const id = stack.pop() as string;
    if (visited.has(id)) continue;
    visited.add(id);
    for (const child of byParent.get(id) ?? []) stack.push(child.memberId);
  }
  return visited;
}

/** The target and everyone below it: they may not become its manager. */
export function excludedManagers(target: OrgNodeRecord, all: readonly OrgNodeRecord[]): Set<string> {
  const children = new Map<string, OrgNodeRecord[]>();
  for (const node of all) {
    if (node.reportsTo === null) continue;
    const siblings = children.get(node.reportsTo) ?? [];
    siblings.push(node);
    children.set(node.reportsTo, siblings);
  }
  return reachableFrom([target.memberId], children);
}

export const MAX_MANAGER_CANDIDATES = 50;

/** The members the target may report to, filtered by name, handle or title; at most 50. */
export function managerCandidates(target: OrgNodeRecord, all: readonly OrgNodeRecord[], filter: string): OrgNodeRecord[] {
  const excluded = excludedManagers(target, all);
  const needle = filter.trim().toLowerCase();
  return all
    .filter((node) => !excluded.has(node.memberId))
    .filter((node) => needle === "" || [node.name, node.handle, node.title ?? ""].some((field) => field.toLowerCase().includes(needle)))
    .slice(0, MAX_MANAGER_CANDIDATES);
}

/** "{n} member(s)", then " · {k} at top" and " · {m} orphan" when there are any. */
export function orgMetaLine(grouping: OrgGrouping, total: number): string {
  let line = `${total} ${total === 1 ? "member" : "members"}`;
  if (grouping.roots.length > 0) line += ` · ${grouping.roots.length} at top`;
  if (grouping.orphanCount > 0) line += ` · ${grouping.orphanCount} orphan`;
  return line;
}
