import type { ModelRoute, ModelRoutingReply, UsageTotals } from "./connectorRecords.ts";

export const DEFAULT_TIERS = ["economy", "balanced", "frontier", "advisor"];

export interface RouteFields {
  provider: string;
  model: string;
  inputCostPerMtok: string;
  outputCostPerMtok: string;
  cachedInputCostPerMtok: string;
}

export function tierNames(reply: ModelRoutingReply | undefined): string[] {
  return reply?.tiers ?? DEFAULT_TIERS;
}

export function tierLabel(tier: string): string {
  return tier.charAt(0).toUpperCase() + tier.slice(1);
}

export function routeOfTier(reply: ModelRoutingReply | undefined, tier: string): ModelRoute | undefined {
  return reply?.routes?.find((route) => route.tier === tier);
}

/** A tier card's fields, from its route or empty names and zero prices without one. */
export function routeFields(route: ModelRoute | undefined): RouteFields {
  return {
    provider: route?.provider ?? "",
    model: route?.model ?? "",
    inputCostPerMtok: String(route?.inputCostPerMtok ?? 0),
    outputCostPerMtok: String(route?.outputCostPerMtok ?? 0),
    cachedInputCostPerMtok: String(route?.cachedInputCostPerMtok ?? 0),
  };
}

export function canSaveRoute(fields: RouteFields): boolean {
  return fields.provider.trim() !== "" && fields.model.trim() !== "";
}

/** An empty or unreadable price is sent as 0. */
function price(text: string): number {
  const value = Number(text);
  return text.trim() === "" || !Number.isFinite(value) ? 0 : value;
}

export function routeBody(fields: RouteFields) {
  return {
    provider: fields.provider,
    model: fields.model,
    inputCostPerMtok: price(fields.inputCostPerMtok),
    outputCostPerMtok: price(fields.outputCostPerMtok),
    cachedInputCostPerMtok: price(fields.cachedInputCostPerMtok),
    enabled: true,
  };
}

export function usageTotals(totals: Partial<UsageTotals> | undefined): UsageTotals {
  return {
    events: totals?.events ?? 0,
    inputTokens: totals?.inputTokens ?? 0,
    outputTokens: totals?.outputTokens ?? 0,
    costUsd: totals?.costUsd ?? 0,
  };
}
