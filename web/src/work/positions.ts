/** A card's id and place in its column. */
export interface Placed {
  id: string;
  position: number;
}

/** One position to store: the moved card, and when the column was renumbered, its other cards too. */
export type Placement = Placed[];

/**
 * Where a card dropped into a column lands. `lane` is the column exactly as
 * displayed (it may hold the moved card itself); `index` is the target card's
 * index, or the lane's length for a drop on the free area.
 *
 * The new position lies between the neighbours around the index. When the
 * gap between them has no number left strictly inside it (repeated drops
 * into one gap halve it until the mean equals a neighbour), the column is
 * renumbered 1, 2, 3… with the card at its place, so the order stays as
 * dropped; then every card whose position changes is part of the placement.
 */
export function placeCard(lane: readonly Placed[], cardId: string, index: number): Placement {
  const before = index > 0 ? lane[index - 1] : undefined;
  const after = lane[index];
  if (before === undefined && after === undefined) return [{ id: cardId, position: 1 }];
  if (after === undefined) return [{ id: cardId, position: before!.position + 1 }];
  if (before === undefined) return [{ id: cardId, position: after.position - 1 }];
  const mean = (before.position + after.position) / 2;
  if (mean > before.position && mean < after.position) return [{ id: cardId, position: mean }];
  return renumbered(lane, cardId, index);
}

function renumbered(lane: readonly Placed[], cardId: string, index: number): Placement {
  const others = lane.filter((card) => card.id !== cardId);
  const insertAt = lane.slice(0, index).filter((card) => card.id !== cardId).length;
  const ids = [...others.slice(0, insertAt).map((c) => c.id), cardId, ...others.slice(insertAt).map((c) => c.id)];
  const current = new Map(lane.map((card) => [card.id, card.position]));
  const placement = ids.map((id, at) => ({ id, position: at + 1 }));
  return [
    ...placement.filter((placed) => placed.id === cardId),
    ...placement.filter((placed) => placed.id !== cardId && current.get(placed.id) !== placed.position),
  ];
}
