export type BudgetValue = { ok: true; usd: number | null } | { ok: false };

export const BUDGET_ERROR = "Enter a dollar amount, or leave empty for unlimited.";

/** The budget a field's text stands for: empty is unlimited (null); anything but a non-negative amount is refused. */
export function parseBudget(text: string): BudgetValue {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, usd: null };
  if (!/^\d+(\.\d+)?$|^\.\d+$/.test(trimmed)) return { ok: false };
  const usd = Number(trimmed);
  return Number.isFinite(usd) && usd >= 0 ? { ok: true, usd } : { ok: false };
}

/** The field's text for a stored budget: its decimal text, or empty for unlimited. */
export function budgetText(usd: number | null | undefined): string {
  return usd === null || usd === undefined ? "" : String(usd);
}

/** Whether the text asks for something other than the stored budget; a bad text counts as a change. */
export function budgetDirty(text: string, stored: number | null | undefined): boolean {
  const value = parseBudget(text);
  return !value.ok || value.usd !== (stored ?? null);
}
