/** The box's text with the selection to set once the edit is applied. */
export interface TextEdit {
  readonly text: string;
  readonly selectionStart: number;
  readonly selectionEnd: number;
}

/** What an edit starts from: the text and the current selection. */
export interface TextSelection {
  readonly text: string;
  readonly start: number;
  readonly end: number;
}

const PLACEHOLDER_TEXT = "text";
const PLACEHOLDER_URL = "url";

/** Puts the selection (or "text") between two marks; the selection then covers the wrapped text. */
export function wrapSelection({ text, start, end }: TextSelection, before: string, after = before): TextEdit {
  const inner = start === end ? PLACEHOLDER_TEXT : text.slice(start, end);
  const innerStart = start + before.length;
  return {
    text: text.slice(0, start) + before + inner + after + text.slice(end),
    selectionStart: innerStart,
    selectionEnd: innerStart + inner.length,
  };
}

/**
 * Gives every line the selection touches the prefix, unless it starts with it
 * already. The selection start moves with its own line's prefix; the end by
 * everything inserted before it.
 */
export function prefixLines({ text, start, end }: TextSelection, prefix: string): TextEdit {
  const blockStart = text.lastIndexOf("\n", start - 1) + 1;
  const newline = text.indexOf("\n", end);
  const blockEnd = newline === -1 ? text.length : newline;
  const lines = text.slice(blockStart, blockEnd).split("\n");
  const firstPrefixed = !lines[0]!.startsWith(prefix);
  const block = lines.map((line) => (line.startsWith(prefix) ? line : prefix + line)).join("\n");
  const inserted = block.length - (blockEnd - blockStart);
  return {
    text: text.slice(0, blockStart) + block + text.slice(blockEnd),
    selectionStart: start + (firstPrefixed ? prefix.length : 0),
    selectionEnd: end + inserted,
  };
}

/** Turns the selection (or "text") into a Markdown link and selects its "url". */
export function insertLink({ text, start, end }: TextSelection): TextEdit {
  const label = start === end ? PLACEHOLDER_TEXT : text.slice(start, end);
  const urlStart = start + label.length + 3;
  return {
    text: `${text.slice(0, start)}[${label}](${PLACEHOLDER_URL})${text.slice(end)}`,
    selectionStart: urlStart,
    selectionEnd: urlStart + PLACEHOLDER_URL.length,
  };
}

/** Replaces the selection by the text; the caret lands after it. */
export function insertText({ text, start, end }: TextSelection, inserted: string): TextEdit {
  const caret = start + inserted.length;
  return { text: text.slice(0, start) + inserted + text.slice(end), selectionStart: caret, selectionEnd: caret };
}

/**
 * Puts a suggested text in the box: an empty box (nothing but white space) takes it whole; a box
 * with text gets it at the caret, or at the end of a selection, so nothing typed is replaced, set
 * apart from its neighbours by a space. A box that holds it already (the same suggestion taken
 * twice) keeps its text. The caret lands after it.
 */
export function insertSuggested({ text, end }: TextSelection, suggested: string): TextEdit {
  if (text.trim() === "") return { text: suggested, selectionStart: suggested.length, selectionEnd: suggested.length };
  const held = text.indexOf(suggested);
  if (held !== -1) return { text, selectionStart: held + suggested.length, selectionEnd: held + suggested.length };
  const before = text.slice(0, end);
  const after = text.slice(end);
  const lead = before === "" || /\s$/u.test(before) ? "" : " ";
  const trail = after === "" || /^\s/u.test(after) ? "" : " ";
  const caret = before.length + lead.length + suggested.length;
  return { text: before + lead + suggested + trail + after, selectionStart: caret, selectionEnd: caret };
}
