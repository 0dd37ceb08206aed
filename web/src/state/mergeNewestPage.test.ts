import { describe, expect, it } from "vitest";
import { mergeNewestPage } from "./mergeNewestPage.ts";
import { listData, message, messages, page, seqs, withoutSeq } from "./testing/fixtures.ts";

const optimistic = withoutSeq(message(0, { id: "tmp_abc" }));

describe("mergeNewestPage", () => {
  it("joins a fresh page that overlaps the cached history into one page and keeps the older hasMore", () => {
    const cached = listData(page(messages(1, 50), true), page(messages(51, 100)));
    const merged = mergeNewestPage(cached, page(messages(81, 130), true), cached);
    expect(merged.pages).toHaveLength(1);
    expect(merged.pageParams).toEqual([null]);
    expect(seqs(merged.pages[0]?.messages ?? [])).toEqual(seqs(messages(1, 130)));
    expect(merged.pages[0]?.hasMore).toBe(true);
  });

  it("takes the fresh page's hasMore when no older row was kept", () => {
    const cached = listData(page(messages(81, 100), true));
    const merged = mergeNewestPage(cached, page(messages(81, 130), false), cached);
    expect(merged.pages[0]?.hasMore).toBe(false);
    expect(seqs(merged.pages[0]?.messages ?? [])).toEqual(seqs(messages(81, 130)));
  });

  it("drops the cached history when a gap separates it from the fresh page", () => {
    const cached = listData(page(messages(1, 100), true));
    const merged = mergeNewestPage(cached, page(messages(151, 200), true), cached);
    expect(seqs(merged.pages[0]?.messages ?? [])).toEqual(seqs(messages(151, 200)));
    expect(merged.pages[0]?.hasMore).toBe(true);
  });

  it("carries over an optimistic row and a row that arrived live during the refresh", () => {
    const snapshot = listData(page([...messages(1, 10), optimistic]));
    const cached = listData(page([...messages(1, 10), optimistic, message(12)]));
    const merged = mergeNewestPage(cached, page(messages(1, 11)), snapshot);
    expect(seqs(merged.pages[0]?.messages ?? [])).toEqual([...seqs(messages(1, 11)), "tmp_abc", 12]);
  });

  it("drops cached rows inside the fresh range that the fresh page lacks (deleted meanwhile)", () => {
    const cached = listData(page(messages(1, 60), true));
    const fresh = page(
      messages(11, 60).filter((row) => row.seq !== 30),
      true,
    );
    const merged = mergeNewestPage(cached, fresh, cached);
    expect(merged.pages[0]?.messages.map((row) => row.seq)).not.toContain(30);
    expect(merged.pages[0]?.messages).toHaveLength(59);
  });

  it("does not carry over a live row older than the fresh page's newest", () => {
    const snapshot = listData(page(messages(1, 5)));
    const cached = listData(page([...messages(1, 5), message(3, { id: "late" })]));
    const merged = mergeNewestPage(cached, page(messages(1, 6)), snapshot);
    expect(merged.pages[0]?.messages.map((row) => row.id)).not.toContain("late");
  });

  it("keeps the cached object of every row the server sent unchanged, and takes the changed ones", () => {
    const cached = listData(page(messages(1, 50), true), page(messages(51, 100)));
    const [edited, reacted] = [98, 99];
    const fresh = page(
      messages(51, 100).map((row) =>
        row.seq === edited
          ? { ...row, bodyMd: "edited", editedAt: "2026-01-02T00:00:00.000Z" }
          : row.seq === reacted
            ? { ...row, reactions: [{ emoji: "👍", memberId: "m_ben" }] }
            : row,
      ),
      true,
    );
    const merged = mergeNewestPage(cached, fresh, cached).pages[0]?.messages ?? [];
    const cachedRows = cached.pages.flatMap((p) => p.messages);
    const changed = new Set<number | undefined>([edited, reacted]);
    for (const [index, row] of merged.entries()) {
      expect(row).toEqual(index < 50 ? cachedRows[index] : fresh.messages[index - 50]);
      expect(row === cachedRows[index]).toBe(!changed.has(row.seq));
    }
  });

  it("is the fresh page when nothing is cached", () => {
    const fresh = page(messages(1, 3), true);
    expect(mergeNewestPage(undefined, fresh, undefined)).toEqual({ pages: [fresh], pageParams: [null] });
  });
});
