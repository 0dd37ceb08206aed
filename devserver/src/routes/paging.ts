import { err, ok, type Result } from "../result.ts";

export const PAGE_SIZE = 50;

// Cursor paging over a list: the cursor is the offset of the next page, as decimal text.
export function pageOf<T>(items: readonly T[], cursor: string | null, size = PAGE_SIZE): Result<{ items: T[]; nextCursor: string | null }> {
  const offset = cursor === null ? 0 : /^(0|[1-9][0-9]{0,8})$/.test(cursor) ? Number(cursor) : NaN;
  if (Number.isNaN(offset)) return err("validation");
  const end = offset + size;
  return ok({ items: items.slice(offset, end), nextCursor: end < items.length ? String(end) : null });
}
