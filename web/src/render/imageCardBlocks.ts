import { imageCardLimits, parseImageCards, trimCardText, type ImageCardRecord } from "./imageCards.ts";

export type BodySegment = { type: "text"; text: string } | { type: "cards"; cards: ImageCardRecord[] };
export type DisplaySegment = { kind: "html"; html: string } | { kind: "cards"; cards: ImageCardRecord[] };

interface Fence {
  char: "`" | "~";
  length: number;
  info: string;
}

const OPENING_FENCE = /^ {0,3}(`{3,}|~{3,})(.*)$/;

function withoutLineEnd(line: string): string {
  return line.replace(/\r?\n$/, "");
}

function openingFence(line: string): Fence | null {
  const match = OPENING_FENCE.exec(withoutLineEnd(line));
  if (match === null) return null;
  const marks = match[1] ?? "";
  const info = trimCardText(match[2] ?? "");
  const char = marks[0] === "~" ? "~" : "`";
  if (char === "`" && info.includes("`")) return null;
  return { char, length: marks.length, info };
}

function closesFence(line: string, fence: Fence): boolean {
  const mark = fence.char === "`" ? "`" : "~";
  const pattern = new RegExp(`^ {0,3}${mark}{${fence.length},}[ \\t]*$`);
  return pattern.test(withoutLineEnd(line));
}

function isCardFence(fence: Fence): boolean {
  return fence.char === "`" && fence.info.toLowerCase() === imageCardLimits.fenceInfo;
}

function linesOf(text: string): string[] {
  return text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
}

/** The message cut into text and image-card segments, following the fence rules of CommonMark. */
export function splitImageCardBlocks(markdown: string): BodySegment[] {
  const lines = linesOf(markdown);
  const segments: BodySegment[] = [];
  let text = "";
  const closeText = () => {
    if (trimCardText(text) !== "") segments.push({ type: "text", text });
    text = "";
  };
  let open: Fence | null = null;
  for (let index = 0; index < lines.length; index += 1) {
    const line = lines[index] ?? "";
    if (open !== null) {
      text += line;
      if (closesFence(line, open)) open = null;
      continue;
    }
    const fence = openingFence(line);
    if (fence === null) {
      text += line;
      continue;
    }
    if (!isCardFence(fence)) {
      open = fence;
      text += line;
      continue;
    }
    let close = index + 1;
    while (close < lines.length && !closesFence(lines[close] ?? "", fence)) close += 1;
    if (close >= lines.length) {
      text += lines.slice(index).join("");
      break;
    }
    const cards = parseImageCards(lines.slice(index + 1, close).join(""));
    if (cards === null) {
      text += lines.slice(index, close + 1).join("");
    } else {
      closeText();
      segments.push({ type: "cards", cards });
    }
    index = close;
  }
  closeText();
  return segments;
}

/** A body as display segments: each text piece rendered on its own when cards cut it, else rendered whole. */
export function messageSegments(markdown: string, render: (text: string) => string): DisplaySegment[] {
  const cut = splitImageCardBlocks(markdown);
  if (!cut.some((segment) => segment.type === "cards")) return [{ kind: "html", html: render(markdown) }];
  return cut.map((segment) =>
    segment.type === "cards" ? { kind: "cards", cards: segment.cards } : { kind: "html", html: render(segment.text) },
  );
}
