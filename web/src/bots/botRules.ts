import { isRecord, MalformedReply } from "../api/index.ts";
import { translate, type Locale } from "../i18n/index.ts";

export const listenModes = ["mention", "thread", "all"] as const;
export type ListenMode = (typeof listenModes)[number];

export const runStates = ["running", "stopped", "starting", "stopping", "unknown"] as const;
export type RunState = (typeof runStates)[number];
export type ChipTone = "ok" | "info" | "warn" | "muted";

/** A bot linked into the current team (an element of GET "/vorsanta-bots"). */
export interface LinkedBot {
  agentId: string;
  name: string;
  handle: string;
  listen: ListenMode;
  budgetUsdMonth: number | null;
  spentUsdMonth: number;
  runState: string;
  stale: boolean;
  ownerIsMe: boolean;
}

const isAmount = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/**
 * The bots of a reply of GET "/vorsanta-bots". A card computes with the
 * spend and the budget (a number, or null for unlimited), so a bot without
 * them makes the reply unreadable: the page shows its load error rather
 * than a card it cannot draw.
 */
export function linkedBotsOf(reply: unknown): LinkedBot[] {
  const items = isRecord(reply) ? reply["items"] : undefined;
  if (!Array.isArray(items)) throw new MalformedReply("items");
  return items.map((item: unknown) => {
    if (!isRecord(item) || typeof item["agentId"] !== "string") throw new MalformedReply("agentId");
    if (!isAmount(item["spentUsdMonth"])) throw new MalformedReply("spentUsdMonth");
    if (item["budgetUsdMonth"] !== null && !isAmount(item["budgetUsdMonth"])) throw new MalformedReply("budgetUsdMonth");
    return item as unknown as LinkedBot;
  });
}

/** A bot workspace of the signed-in person (an element of GET "/me/vorsanta/bot-sources"). */
export interface BotSource {
  botWorkspaceId: string;
  name: string;
  runState: string;
  bots: { botId: string; name: string; linkedInTeam: boolean }[];
}

export interface PickerRow {
  botWorkspaceId: string;
  workspaceName: string;
  runState: RunState;
  botId: string;
  botName: string;
  linked: boolean;
}

export type BudgetInput =
  | { ok: false; reason: "invalid" }
  | { ok: true; kind: "default" }
  | { ok: true; kind: "unlimited" }
  | { ok: true; kind: "amount"; usd: number };

export const BUDGET_CEILING_USD = 1_000_000;
const AMOUNT = /^\$?\s*([0-9]+(?:\.[0-9]{1,2})?)\s*(?:usd)?$/;
const DEFAULT_WORDS = new Set(["", "기본값", "기본", "default"]);
const UNLIMITED_WORDS = new Set(["무제한", "unlimited"]);

export function runStateOf(value: unknown): RunState {
  return typeof value === "string" && (runStates as readonly string[]).includes(value) ? (value as RunState) : "unknown";
}

const TONES: Readonly<Record<RunState, ChipTone>> = {
  running: "ok",
  starting: "info",
  stopping: "warn",
  stopped: "muted",
  unknown: "muted",
};

export function runStateChip(state: unknown, locale: Locale): { label: string; tone: ChipTone } {
  const known = runStateOf(state);
  return { label: translate(locale, `state.${known}`), tone: TONES[known] };
}

/** The budget field's small language: default, unlimited, or an amount in US dollars. */
export function parseBudget(text: string): BudgetInput {
  const input = text.trim().toLowerCase();
  if (DEFAULT_WORDS.has(input)) return { ok: true, kind: "default" };
  if (UNLIMITED_WORDS.has(input)) return { ok: true, kind: "unlimited" };
  const match = AMOUNT.exec(input);
  if (match?.[1] === undefined) return { ok: false, reason: "invalid" };
  const usd = Number(match[1]);
  if (!Number.isFinite(usd) || usd > BUDGET_CEILING_USD) return { ok: false, reason: "invalid" };
  return { ok: true, kind: "amount", usd };
}

/** The budget part of a request body: nothing for the default, null for unlimited, else the amount. */
export function budgetPatch(input: Extract<BudgetInput, { ok: true }>): { budgetUsdMonth?: number | null } {
  switch (input.kind) {
    case "default":
      return {};
    case "unlimited":
      return { budgetUsdMonth: null };
    case "amount":
      return { budgetUsdMonth: input.usd };
  }
}

function dollars(amount: number): string {
  return Number.isInteger(amount) ? String(amount) : amount.toFixed(2);
}

export function budgetText(budget: number | null, locale: Locale): string {
  if (budget === null) return translate(locale, "budget.unlimited");
  return translate(locale, "budget.monthly", { usd: dollars(budget) });
}

export type SpendLevel = "ok" | "warn" | "stop";

export function spendLevel(
  spent: number,
  budget: number | null,
  locale: Locale,
): { text: string; ratio: number | null; level: SpendLevel } {
  const amount = spent > 0 && spent < 0.01 ? "<$0.01" : `$${spent.toFixed(2)}`;
  const ratio = budget !== null && budget > 0 ? spent / budget : null;
  const level: SpendLevel = ratio === null || ratio < 0.8 ? "ok" : ratio < 1 ? "warn" : "stop";
  return { text: translate(locale, "bots.spent", { usd: amount }), ratio, level };
}

/** The bar's width in per cent: rounded, at most 100. */
export function spendBarPercent(ratio: number): number {
  return Math.min(100, Math.round(ratio * 100));
}

export function listenModeText(mode: ListenMode, locale: Locale): { label: string; hint: string } {
  return { label: translate(locale, `listen.${mode}.label`), hint: translate(locale, `listen.${mode}.hint`) };
}

export function listenWarning(mode: ListenMode, locale: Locale): string | null {
  return mode === "all" ? translate(locale, "listen.all.warning") : null;
}

/** One picker row per bot of every source, in source order then bot order. */
export function flattenBotSources(sources: readonly BotSource[]): PickerRow[] {
  return sources.flatMap((source) =>
    source.bots.map((bot) => ({
      botWorkspaceId: source.botWorkspaceId,
      workspaceName: source.name,
      runState: runStateOf(source.runState),
      botId: bot.botId,
      botName: bot.name,
      linked: bot.linkedInTeam,
    })),
  );
}

/** The settings form's starting budget text for a bot's budget. */
export function budgetFieldText(budget: number | null): string {
  return budget === null ? "unlimited" : String(budget);
}

/** Whether the team has a bot whose first reply will be slow: not stale, and off or waking up. */
export function hasColdBots(bots: readonly LinkedBot[]): boolean {
  return bots.some((bot) => !bot.stale && (bot.runState === "stopped" || bot.runState === "starting"));
}
