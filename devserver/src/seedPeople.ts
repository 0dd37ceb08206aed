import type { Store } from "./store.js";

// Who reports to whom in the demo team, and the people's titles.
export function seedPeople(store: Store): void {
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
}
