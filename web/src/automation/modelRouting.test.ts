import { describe, expect, it } from "vitest";
import { canSaveRoute, routeBody, routeFields, tierLabel, tierNames, usageTotals } from "./modelRouting.ts";

const route = {
  tier: "balanced",
  provider: "anthropic",
  model: "claude-sonnet",
  inputCostPerMtok: 3,
  outputCostPerMtok: 15,
  cachedInputCostPerMtok: 0.3,
  enabled: true,
};

describe("route tiers", () => {
  it.each([
    [undefined, ["economy", "balanced", "frontier", "advisor"]],
    [{}, ["economy", "balanced", "frontier", "advisor"]],
    [{ tiers: ["fast", "deep"] }, ["fast", "deep"]],
  ])("a reply of %j lists %j", (reply, tiers) => expect(tierNames(reply)).toEqual(tiers));

  it("label a tier with its first letter in upper case", () => expect(tierLabel("frontier")).toBe("Frontier"));

  it.each([
    [
      "without a route",
      undefined,
      { provider: "", model: "", inputCostPerMtok: "0", outputCostPerMtok: "0", cachedInputCostPerMtok: "0" },
      false,
    ],
    [
      "with a route",
      route,
      { provider: "anthropic", model: "claude-sonnet", inputCostPerMtok: "3", outputCostPerMtok: "15", cachedInputCostPerMtok: "0.3" },
      true,
    ],
  ])("start their fields %s", (_name, given, fields, savable) => {
    expect(routeFields(given)).toEqual(fields);
    expect(canSaveRoute(routeFields(given))).toBe(savable);
  });

  it.each([
    [{ provider: "openai", model: "" }, false],
    [{ provider: " ", model: "o3" }, false],
    [{ provider: "openai", model: "o3" }, true],
  ])("%j can be saved: %s", (names, savable) => expect(canSaveRoute({ ...routeFields(undefined), ...names })).toBe(savable));

  it("send empty prices as 0 and the rest as numbers", () => {
    const body = routeBody({
      provider: "openai",
      model: "o3",
      inputCostPerMtok: "",
      outputCostPerMtok: "8.5",
      cachedInputCostPerMtok: "0.25",
    });
    expect(body).toEqual({
      provider: "openai",
      model: "o3",
      inputCostPerMtok: 0,
      outputCostPerMtok: 8.5,
      cachedInputCostPerMtok: 0.25,
      enabled: true,
    });
  });
});

describe("usage totals", () => {
  it.each([
    [undefined, { events: 0, inputTokens: 0, outputTokens: 0, costUsd: 0 }],
    [
      { events: 3, costUsd: 1.5 },
      { events: 3, inputTokens: 0, outputTokens: 0, costUsd: 1.5 },
    ],
  ])("%j gives %j", (totals, expected) => expect(usageTotals(totals)).toEqual(expected));
});
