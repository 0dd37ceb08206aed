import { describe, expect, it } from "vitest";
import { budgetDirty, budgetText, parseBudget } from "./budget.ts";

describe("parseBudget", () => {
  it.each([
    { text: "", value: { ok: true, usd: null } },
    { text: "   ", value: { ok: true, usd: null } },
    { text: "50", value: { ok: true, usd: 50 } },
    { text: " 12.5 ", value: { ok: true, usd: 12.5 } },
    { text: "0", value: { ok: true, usd: 0 } },
    { text: "-5", value: { ok: false } },
    { text: "abc", value: { ok: false } },
    { text: "1e400", value: { ok: false } },
    { text: "Infinity", value: { ok: false } },
    { text: "0x10", value: { ok: false } },
    { text: "12,50", value: { ok: false } },
  ])("$text", ({ text, value }) => {
    expect(parseBudget(text)).toEqual(value);
  });

  it.each([
    { text: "50.0", stored: 50, dirty: false },
    { text: "", stored: 50, dirty: true },
    { text: "", stored: null, dirty: false },
    { text: "abc", stored: null, dirty: true },
  ])("$text over $stored is dirty: $dirty", ({ text, stored, dirty }) => {
    expect(budgetDirty(text, stored)).toBe(dirty);
  });

  it("shows a stored budget as its number and unlimited as empty", () => {
    expect([budgetText(50), budgetText(null)]).toEqual(["50", ""]);
  });
});
