import { describe, expect, it } from "vitest";
import { groupOrg, managerCandidates, orgMetaLine, type OrgNodeRecord } from "./orgTree.ts";

function node(memberId: string, reportsTo: string | null, kind: "user" | "agent" = "user", name = memberId): OrgNodeRecord {
  return { memberId, name, handle: memberId, kind, reportsTo };
}

const ids = (nodes: readonly OrgNodeRecord[]) => nodes.map((entry) => entry.memberId);

describe("groupOrg", () => {
  it.each([
    {
      case: "a manager missing from the reply puts the member at the top as an orphan",
      nodes: [node("a", null), node("b", "gone")],
      roots: ["a", "b"],
      orphans: 1,
      unreached: [],
    },
    {
      case: "a reporting cycle beside a root stays visible, once each",
      nodes: [node("root", null), node("x", "y"), node("y", "x"), node("z", "x")],
      roots: ["root"],
      orphans: 0,
      unreached: ["x", "y", "z"],
    },
    {
      case: "a cycle through everyone leaves no root and shows every member",
      nodes: [node("p", "q"), node("q", "p")],
      roots: [],
      orphans: 0,
      unreached: ["p", "q"],
    },
    {
      case: "a member reporting to itself is a cycle of one: not at the top, not an orphan",
      nodes: [node("top", null), node("self", "self"), node("below", "self")],
      roots: ["top"],
      orphans: 0,
      unreached: ["below", "self"],
    },
    {
      case: "only a member reporting to itself leaves no root",
      nodes: [node("self", "self")],
      roots: [],
      orphans: 0,
      unreached: ["self"],
    },
  ])("$case", ({ nodes, roots, orphans, unreached }) => {
    const grouping = groupOrg(nodes);
    expect(ids(grouping.roots)).toEqual(roots);
    expect(grouping.orphanCount).toBe(orphans);
    expect(ids(grouping.unreached)).toEqual(unreached);
  });

  it("orders people before agents even when an agent's name sorts first", () => {
    const grouping = groupOrg([
      node("boss", null),
      node("agent", "boss", "agent", "Aardvark"),
      node("zed", "boss", "user", "Zed"),
      node("amy", "boss", "user", "amy"),
    ]);
    expect(ids(grouping.byParent.get("boss") ?? [])).toEqual(["amy", "zed", "agent"]);
  });

  it.each([
    { nodes: [node("a", null)], line: "1 member · 1 at top" },
    { nodes: [node("a", null), node("b", "gone"), node("c", "gone2")], line: "3 members · 3 at top · 2 orphan" },
    { nodes: [node("p", "q"), node("q", "p")], line: "2 members" },
  ])("meta line $line", ({ nodes, line }) => {
    expect(orgMetaLine(groupOrg(nodes), nodes.length)).toBe(line);
  });
});

describe("managerCandidates", () => {
  const chain = [node("top", null), node("t", "top"), node("c1", "t"), node("c2", "c1"), node("other", "top")];

  it("never offers the target or anyone below it", () => {
    expect(ids(managerCandidates(chain[1] as OrgNodeRecord, chain, ""))).toEqual(["top", "other"]);
    expect(managerCandidates(chain[1] as OrgNodeRecord, chain, "c2")).toEqual([]);
  });

  it("ends on cyclic data", () => {
    const cyclic = [node("a", "b"), node("b", "a"), node("c", null)];
    expect(ids(managerCandidates(cyclic[0] as OrgNodeRecord, cyclic, ""))).toEqual(["c"]);
  });

  it("matches name, handle and title in lower case and lists at most 50", () => {
    const many = Array.from({ length: 80 }, (_, index) => ({ ...node(`m${index}`, null), title: "Engineer" }));
    const target = node("target", null);
    expect(managerCandidates(target, [target, ...many], "  ENGINEER ")).toHaveLength(50);
    expect(ids(managerCandidates(target, [target, ...many], "m79"))).toEqual(["m79"]);
  });
});
