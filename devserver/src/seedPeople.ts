import type { Store } from "./store.ts";

// Who reports to whom in the demo team, and the people's titles.
export function seedPeople(store: Store, now: number): void {
  const lines: [string, string | null][] = [
    ["m_ada", null],
    ["m_ben", "m_ada"],
    ["m_chen", "m_ada"],
    ["m_scout", "m_ben"],
    ["m_quill", "m_chen"],
  ];
  for (const [memberId, manager] of lines) store.people.reportsTo.set(memberId, manager);
  store.people.titles.set("m_ada", "Head of product");
  store.people.titles.set("m_ben", "Research lead");
  store.people.titles.set("m_chen", "Editor");
  store.people.reports.set("rep_demo", {
    id: "rep_demo",
    workspaceId: "ws_demo",
    targetKind: "member",
    targetId: "m_quill",
    reason: "spam",
    note: "Keeps posting the same draft.",
    reporterMemberId: "m_ben",
    targetName: "Quill",
    snapshot: { name: "Quill", statusEmoji: null, statusText: null, avatarUrl: null },
    createdAt: now,
    resolution: null,
    resolvedAt: null,
  });
}
