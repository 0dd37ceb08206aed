import { codePointLength, firstCodePoints } from "./codePoints.ts";
import { escapeHtml } from "./escapeHtml.ts";
import { replaceIds, type IdKind } from "./idPatterns.ts";

export type TaskTitle = (taskId: string) => string | null | undefined;

const TITLE_LIMIT = 60;
const TITLE_KEPT = 57;
const HASH_SHOWN = 8;

function taskChipTitle(title: string | null | undefined): string {
  if (!title) return "task card";
  return codePointLength(title) > TITLE_LIMIT ? `${firstCodePoints(title, TITLE_KEPT)}…` : title;
}

function chip(kind: IdKind, id: string, taskTitle: TaskTitle | undefined): string {
  switch (kind) {
    case "task":
      return `<a class="idchip task" href="/board?task=${id}" title="Open card">◇ ${escapeHtml(taskChipTitle(taskTitle?.(id)))}</a>`;
    case "approval":
      return `<a class="idchip approval" href="/approvals" title="Open approvals">✓ approval</a>`;
    case "goal":
      return `<a class="idchip goal" href="/goals" title="Open goals">◎ goal</a>`;
    case "artifact":
      return `<span class="idchip">▤ file</span>`;
    case "message":
      return `<span class="idchip">▸ message</span>`;
    case "hash":
      return `<code class="hash" title="${id}">${id.slice(0, HASH_SHOWN)}…</code>`;
  }
}

/** A text run with every id replaced by its chip. */
export function insertIdChips(text: string, taskTitle?: TaskTitle): string {
  return replaceIds(text, (kind, id) => chip(kind, id, taskTitle));
}

const TAG_OR_TEXT = /<[^>]*>|[^<]+/g;
const LINK_OPEN = /^<a[\s>]/i;
const LINK_CLOSE = /^<\/a\s*>/i;
const ONE_CHIP_IN_CODE =
  /<code>(<a class="idchip [a-z]+" href="[^"]*" title="[^"]*">[^<]*<\/a>|<span class="idchip">[^<]*<\/span>|<code class="hash" title="[0-9a-f]+">[0-9a-f]+…<\/code>)<\/code>/g;

/** Chips in every text run outside links; then an inline code holding only one chip becomes that chip. */
export function unwrapChipCode(html: string, taskTitle?: TaskTitle): string {
  let linkDepth = 0;
  const chipped = html.replace(TAG_OR_TEXT, (piece) => {
    if (piece.startsWith("<")) {
      if (LINK_OPEN.test(piece)) linkDepth += 1;
      else if (LINK_CLOSE.test(piece)) linkDepth = Math.max(0, linkDepth - 1);
      return piece;
    }
    return linkDepth > 0 ? piece : insertIdChips(piece, taskTitle);
  });
  return chipped.replace(ONE_CHIP_IN_CODE, "$1");
}
