import { describe, expect, it } from "vitest";
import { placeCard, type Placed } from "./positions.ts";

const lane = (...positions: number[]): Placed[] => positions.map((position, at) => ({ id: `c${at}`, position }));

/** The ids in the order a position-ordered column shows them once the placement is stored. */
function orderAfter(shown: readonly Placed[], moved: string, placement: readonly Placed[]): string[] {
  const placed = new Map(placement.map((entry) => [entry.id, entry.position]));
  const cards = shown.filter((card) => card.id !== moved).map((card) => ({ id: card.id, position: placed.get(card.id) ?? card.position }));
  cards.push({ id: moved, position: placed.get(moved)! });
  // Equal positions keep the order shown; the moved card would sort by its creation, so it must not tie.
  return cards
    .map((card, at) => ({ ...card, at }))
    .sort((a, b) => a.position - b.position || a.at - b.at)
    .map((card) => card.id);
}

describe("placeCard", () => {
  it.each([
    { name: "empty column", lane: lane(), index: 0, position: 1 },
    { name: "free area after 3", lane: lane(1, 3), index: 2, position: 4 },
    { name: "before the first at 1", lane: lane(1, 2), index: 0, position: 0 },
    { name: "between 1 and 2", lane: lane(1, 2), index: 1, position: 1.5 },
    { name: "between 1 and 1.5", lane: lane(1, 1.5, 2), index: 1, position: 1.25 },
  ])("$name → $position", ({ lane, index, position }) => {
    expect(placeCard(lane, "moved", index, "position")).toEqual([{ id: "moved", position }]);
  });

  it("computes over the column as shown, the moved card included", () => {
    // T sits between A and B; dropped on B it lands between itself and B.
    const shown = [
      { id: "A", position: 1 },
      { id: "T", position: 2 },
      { id: "B", position: 3 },
    ];
    expect(placeCard(shown, "T", 2, "position")).toEqual([{ id: "T", position: 2.5 }]);
  });

  it.each([
    { name: "onto a card, positions out of order", lane: lane(5, 2, 9), index: 1, position: 3.5 },
    { name: "between equal positions", lane: lane(4, 4, 4), index: 2, position: 4 },
    { name: "onto the first card", lane: lane(7, 1), index: 0, position: 6 },
    { name: "on the free area", lane: lane(7, 1), index: 2, position: 2 },
  ])("in a column ordered by last change, only the moved card is stored: $name", ({ lane, index, position }) => {
    expect(placeCard(lane, "moved", index, "lastChange")).toEqual([{ id: "moved", position }]);
  });

  it.each([
    {
      name: "a run of equal positions before the drop moves the fewer cards",
      shown: lane(1, 1, 1, 5),
      index: 1,
      changed: ["moved", "c0"],
    },
    {
      name: "a run of equal positions after the drop moves the fewer cards",
      shown: lane(0, 3, 3, 3, 3),
      index: 4,
      changed: ["moved", "c4"],
    },
    { name: "a column where every card has one position", shown: lane(2, 2, 2, 2), index: 2, changed: ["moved", "c2", "c3"] },
    {
      name: "a gap halved until its mean is a neighbour",
      shown: [
        { id: "A", position: 1 },
        { id: "B", position: 1 + Number.EPSILON },
        { id: "C", position: 3 },
      ],
      index: 1,
      changed: ["moved", "B"],
    },
  ])("with no room left, changes as few other cards as possible: $name", ({ shown, index, changed }) => {
    const placement = placeCard(shown, "moved", index, "position");
    expect(placement.map((entry) => entry.id)).toEqual(changed);
    const expected = shown.map((card) => card.id);
    expected.splice(index, 0, "moved");
    expect(orderAfter(shown, "moved", placement)).toEqual(expected);
  });

  it("with no room left, a card moved inside its own column may need no other change", () => {
    // Dropped on B, T's own place is no room; without T, A and B have room between them.
    const shown = [
      { id: "A", position: 1 },
      { id: "T", position: 2 },
      { id: "B", position: 2 },
    ];
    expect(placeCard(shown, "T", 2, "position")).toEqual([{ id: "T", position: 1.5 }]);
  });

  it("keeps the dropped order, one card at a time, when repeated drops exhaust a gap", () => {
    let cards: Placed[] = [
      { id: "A", position: 1 },
      { id: "B", position: 2 },
    ];
    for (let drop = 0; drop < 80; drop += 1) {
      // Every new card goes right after A.
      const id = `n${drop}`;
      const placement = placeCard(cards, id, 1, "position");
      expect(placement.length).toBeLessThanOrEqual(2);
      expect(orderAfter(cards, id, placement)).toEqual(["A", id, ...cards.slice(1).map((card) => card.id)]);
      const placed = new Map(placement.map((p) => [p.id, p.position]));
      cards = [...cards.map((c) => ({ id: c.id, position: placed.get(c.id) ?? c.position })), { id, position: placed.get(id)! }];
      cards.sort((a, b) => a.position - b.position);
    }
  });
});
