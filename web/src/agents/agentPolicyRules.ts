/** The bot policy of an agent: who may message it directly and when bot-to-bot chains pause. */

export type DmPolicy = "owner" | "team";

export const DEFAULT_CHAIN_PAUSE = 100;
export const MAX_CHAIN_PAUSE = 10_000;

export const DM_POLICY_LABELS: Record<DmPolicy, string> = { owner: "Only the owner", team: "Any teammate" };

export type PolicyConfig = Record<string, unknown>;

export function effectiveDmPolicy(config: PolicyConfig): DmPolicy {
  return config["dmPolicy"] === "team" ? "team" : "owner";
}

/** The chain pause in force: 0 for no limit, else 1 to 10000; anything else counts as the default. */
export function effectiveChainPause(config: PolicyConfig): number {
  const stored = config["chainPauseAt"];
  if (stored === 0) return 0;
  return typeof stored === "number" && Number.isInteger(stored) && stored >= 1 && stored <= MAX_CHAIN_PAUSE ? stored : DEFAULT_CHAIN_PAUSE;
}

/** A typed chain pause: digits not starting with 0, from 1 to 10000; null otherwise. */
export function parseChainPause(text: string): number | null {
  const trimmed = text.trim();
  if (!/^[1-9][0-9]*$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value <= MAX_CHAIN_PAUSE ? value : null;
}

export interface PolicyDraft {
  dmPolicy: DmPolicy;
  unlimited: boolean;
  chainText: string;
}

export function initialPolicyDraft(config: PolicyConfig): PolicyDraft {
  const chain = effectiveChainPause(config);
  return {
    dmPolicy: effectiveDmPolicy(config),
    unlimited: chain === 0,
    chainText: String(chain === 0 ? DEFAULT_CHAIN_PAUSE : chain),
  };
}

export type PolicyChange = { ok: true; config: PolicyConfig } | { ok: false; error: "chain_number" };

/** The policy keys to send: only those the draft changes against the stored config. */
export function policyChange(config: PolicyConfig, draft: PolicyDraft, offerDm: boolean): PolicyChange {
  const candidate: PolicyConfig = {};
  if (offerDm && draft.dmPolicy !== effectiveDmPolicy(config)) candidate["dmPolicy"] = draft.dmPolicy;
  const chain = effectiveChainPause(config);
  if (draft.unlimited) {
    if (chain !== 0) candidate["chainPauseAt"] = 0;
  } else {
    const typed = parseChainPause(draft.chainText);
    if (typed === null) return { ok: false, error: "chain_number" };
    if (chain === 0 || typed !== chain) candidate["chainPauseAt"] = typed;
  }
  const kept = Object.entries(candidate).filter(([key, value]) => config[key] !== value);
  return { ok: true, config: Object.fromEntries(kept) };
}

function chainText(chain: number): string {
  return chain === 0 ? "no limit" : `${chain} bot messages`;
}

/** What a change does, one line per key, shown before it is saved. */
export function policyChangeLines(config: PolicyConfig, change: PolicyConfig): string[] {
  const lines: string[] = [];
  const dm = change["dmPolicy"];
  if (dm === "owner" || dm === "team") {
    lines.push(`Who can DM: ${DM_POLICY_LABELS[effectiveDmPolicy(config)]} → ${DM_POLICY_LABELS[dm]}`);
  }
  const chain = change["chainPauseAt"];
  if (typeof chain === "number") {
    lines.push(`Pause after: ${chainText(effectiveChainPause(config))} → ${chainText(chain)}`);
  }
  return lines;
}
