/** A card's id and place in its column. */
export interface Placed {
  id: string;
  position: number;
}

/** The positions to store: the moved card first, then any neighbour that had to move to make room. */
export type Placement = Placed[];

/** How a column orders its cards: by their positions, or by their last change (positions unused). */
export type ColumnOrder = "position" | "lastChange";

/**
 * Where a card dropped into a column lands. `lane` is the column exactly as
 * displayed (it may hold the moved card itself); `index` is the target card's
 * index, or the lane's length for a drop on the free area.
 *
 * The new position lies between the neighbours around the index, and only
 * the moved card is stored. A column ordered by last change shows no
 * positions, so whatever lies between its neighbours will do. A column
 * ordered by position can run out of room: equal neighbours, or a gap
 * halved by repeated drops until the mean equals a neighbour. Then the
 * fewest neighbours next to the drop move apart, because every card stored
 * counts as changed on the server (it shows as fresh to everyone).
 */
export function placeCard(lane: readonly Placed[], cardId: string, index: number, order: ColumnOrder): Placement {
  const before = index > 0 ? lane[index - 1] : undefined;
  const after = lane[index];
  const position = between(before?.position, after?.position);
  const fits = (before === undefined || position > before.position) && (after === undefined || position < after.position);
  if (order === "lastChange" || fits) return [{ id: cardId, position }];
  return withRoomMade(lane, cardId, index);
}

function between(before: number | undefined, after: number | undefined): number {
  if (before === undefined) return after === undefined ? 1 : after - 1;
  if (after === undefined) return before + 1;
  return (before + after) / 2;
}

/**
 * `count` positions strictly rising strictly inside (low, high), either end
 * open; null when the numbers between them are too close to tell apart.
 */
function spread(low: number, high: number, count: number): number[] | null {
  const steps = Array.from({ length: count }, (_, at) => at + 1);
  const positions =
    low === -Infinity && high === Infinity
      ? steps
      : low === -Infinity
        ? steps.map((step) => high - (count + 1 - step))
        : high === Infinity
          ? steps.map((step) => low + step)
          : steps.map((step) => low + ((high - low) * step) / (count + 1));
  const rising = [low, ...positions, high].every((value, at, all) => at === 0 || value > all[at - 1]!);
  return rising ? positions : null;
}

/**
 * The moved card's position with the fewest other cards moved: a run of `k`
 * cards just after the drop, or just before it, is spread out with the card
 * between the next unmoved neighbours; `k` grows from 0 until there is room.
 */
function withRoomMade(lane: readonly Placed[], cardId: string, index: number): Placement {
  const others = lane.filter((card) => card.id !== cardId);
  const at = lane.slice(0, index).filter((card) => card.id !== cardId).length;
  const positionAt = (slot: number, open: number) => others[slot]?.position ?? open;
  for (let k = 0; k <= others.length; k += 1) {
    if (at + k <= others.length) {
      const spreadOut = spread(positionAt(at - 1, -Infinity), positionAt(at + k, Infinity), k + 1);
      if (spreadOut !== null) return placement(cardId, spreadOut[0]!, others.slice(at, at + k), spreadOut.slice(1));
    }
    if (at - k >= 0) {
      const spreadOut = spread(positionAt(at - k - 1, -Infinity), positionAt(at, Infinity), k + 1);
      if (spreadOut !== null) return placement(cardId, spreadOut[k]!, others.slice(at - k, at), spreadOut.slice(0, k));
    }
  }
  // Positions beyond what a double can step through: number the whole column afresh.
  const renumbered = spread(-Infinity, Infinity, others.length + 1)!;
  return placement(
    cardId,
    renumbered[at]!,
    others,
    renumbered.filter((_, slot) => slot !== at),
  );
}

function placement(cardId: string, position: number, moved: readonly Placed[], positions: readonly number[]): Placement {
  const neighbours = moved
    .map((card, at) => ({ id: card.id, position: positions[at]! }))
    .filter((card, at) => card.position !== moved[at]!.position);
  return [{ id: cardId, position }, ...neighbours];
}
