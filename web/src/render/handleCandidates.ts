import { codePointLength } from "./codePoints.ts";
import { koreanParticles, MIN_HANDLE_LENGTH, normalizeHandle, PARTICLE_PASSES } from "./mentionGrammar.ts";

// Shortest first; `sort` is stable, so equal lengths keep their stored order.
const strippingOrder = [...koreanParticles].sort((a, b) => codePointLength(a) - codePointLength(b));

/** The forms a typed handle may stand for: its normal form, then forms with particle endings cut off. */
export function handleCandidates(handle: string): string[] {
  const candidates = [normalizeHandle(handle)];
  let pass = candidates.slice();
  for (let round = 0; round < PARTICLE_PASSES; round += 1) {
    const next: string[] = [];
    for (const form of pass) {
      for (const ending of strippingOrder) {
        if (!form.endsWith(ending)) continue;
        const cut = form.slice(0, form.length - ending.length);
        if (codePointLength(cut) < MIN_HANDLE_LENGTH || candidates.includes(cut)) continue;
        candidates.push(cut);
        next.push(cut);
      }
    }
    pass = next;
  }
  return candidates;
}

export type KnownHandles = ReadonlySet<string> | ((normal: string) => boolean);

function accepts(known: KnownHandles, candidate: string): boolean {
  return typeof known === "function" ? known(candidate) : known.has(candidate);
}

/** The first candidate of a handle that `known` accepts, or null. */
export function resolveHandle(handle: string, known: KnownHandles): string | null {
  return handleCandidates(handle).find((candidate) => accepts(known, candidate)) ?? null;
}
