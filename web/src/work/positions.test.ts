import { describe, expect, it } from "vitest";
import { placeCard, type Placed } from "./positions.ts";

const lane = (...positions: number[]): Placed[] => positions.map((position, at) => ({ id: `c${at}`, position }));

describe("placeCard", () => {
  it.each([
    { name: "empty column", lane: lane(), index: 0, position: 1 },
    { name: "free area after 3", lane: lane(1, 3), index: 2, position: 4 },
    { name: "before the first at 1", lane: lane(1, 2), index: 0, position: 0 },
    { name: "between 1 and 2", lane: lane(1, 2), index: 1, position: 1.5 },
    { name: "between 1 and 1.5", lane: lane(1, 1.5, 2), index: 1, position: 1.25 },
  ])("$name → $position", ({ lane, index, position }) => {
    expect(placeCard(lane, "moved", index)).toEqual([{ id: "moved", position }]);
  });

  it("computes over the column as shown, the moved card included", () => {
    // T sits between A and B; dropped on B it lands between itself and B.
    const shown = [
      { id: "A", position: 1 },
      { id: "T", position: 2 },
      { id: "B", position: 3 },
    ];
    expect(placeCard(shown, "T", 2)).toEqual([{ id: "T", position: 2.5 }]);
  });

  it("keeps the dropped order when repeated drops exhaust the gap", () => {
    let cards: Placed[] = [
      { id: "A", position: 1 },
      { id: "B", position: 2 },
    ];
    let renumberedAt = -1;
    for (let drop = 0; drop < 80; drop += 1) {
      // Every new card goes right after A.
      const id = `n${drop}`;
      const placement = placeCard(cards, id, 1);
      if (placement.length > 1 && renumberedAt < 0) renumberedAt = drop;
      const placed = new Map(placement.map((p) => [p.id, p.position]));
      cards = [...cards.map((c) => ({ id: c.id, position: placed.get(c.id) ?? c.position })), { id, position: placed.get(id)! }];
      cards.sort((a, b) => a.position - b.position);
      expect(cards[1]?.id).toBe(id);
      expect(new Set(cards.map((c) => c.position)).size).toBe(cards.length);
    }
    expect(renumberedAt).toBeGreaterThan(40);
    expect(cards[0]?.id).toBe("A");
    expect(cards.at(-1)?.id).toBe("B");
  });

  it("renumbers only the cards whose position changes, the moved card first", () => {
    const shown = [
      { id: "A", position: 1 },
      { id: "B", position: 1 },
      { id: "C", position: 3 },
    ];
    expect(placeCard(shown, "T", 1)).toEqual([
      { id: "T", position: 2 },
      { id: "B", position: 3 },
      { id: "C", position: 4 },
    ]);
  });

  it("renumbering moves a card from inside the same column", () => {
    const shown = [
      { id: "T", position: 1 },
      { id: "A", position: 2 },
      { id: "B", position: 2 },
    ];
    expect(placeCard(shown, "T", 2)).toEqual([
      { id: "T", position: 2 },
      { id: "A", position: 1 },
      { id: "B", position: 3 },
    ]);
  });
});
