import { describe, expect, it } from "vitest";
import { insertLink, insertSuggested, insertText, prefixLines, wrapSelection, type TextEdit } from "./editOps.ts";

/** Writes an edit as its text with the selection marked by [[ and ]]. */
function marked(edit: TextEdit): string {
  const { text, selectionStart: s, selectionEnd: e } = edit;
  return `${text.slice(0, s)}[[${text.slice(s, e)}]]${text.slice(e)}`;
}

/** Reads "ab[[cd]]ef" as a text with its selection. */
function selection(source: string) {
  const start = source.indexOf("[[");
  const end = source.indexOf("]]") - 2;
  return { text: source.replace("[[", "").replace("]]", ""), start, end };
}

describe("wrapSelection", () => {
  it.each([
    ["say [[hi]] now", "**", "say **[[hi]]** now"],
    ["say [[]]", "**", "say **[[text]]**"],
    ["[[a b]]", "*", "*[[a b]]*"],
    ["x[[]]", "`", "x`[[text]]`"],
  ])("%s wrapped in %s", (source, mark, expected) => expect(marked(wrapSelection(selection(source), mark))).toBe(expected));
});

describe("prefixLines", () => {
  it.each([
    ["caret mid-line prefixes that line", "one\ntw[[]]o\nthree", "one\n- tw[[]]o\nthree"],
    ["every touched line once", "o[[ne\ntwo\nth]]ree", "- o[[ne\n- two\n- th]]ree"],
    ["a line that has it already keeps one", "- o[[ne\ntwo]]", "- o[[ne\n- two]]"],
    ["an empty box", "[[]]", "- [[]]"],
    ["the line where the selection ends counts from its start", "[[one\n]]two", "- [[one\n- ]]two"],
  ])("%s", (_case, source, expected) => expect(marked(prefixLines(selection(source), "- "))).toBe(expected));
});

describe("insertLink", () => {
  it.each([
    ['no selection links "text" and selects url', "see [[]]", "see [text]([[url]])"],
    ["a selection becomes the label", "see [[docs]]!", "see [docs]([[url]])!"],
  ])("%s", (_case, source, expected) => expect(marked(insertLink(selection(source)))).toBe(expected));
});

describe("insertText", () => {
  it.each([
    ["at the caret", "hi [[]]there", "🎉", "hi 🎉[[]]there"],
    ["over the selection", "hi [[you]]!", "@", "hi @[[]]!"],
  ])("%s", (_case, source, inserted, expected) => expect(marked(insertText(selection(source), inserted))).toBe(expected));
});

describe("insertSuggested", () => {
  it.each([
    ["an empty box takes it whole", "[[]]", "@bot hi", "@bot hi[[]]"],
    ["a box of white space takes it whole", "  \n[[]]", "@bot hi", "@bot hi[[]]"],
    ["after typed text, set apart by a space", "draft[[]]", "@bot hi", "draft @bot hi[[]]"],
    ["between words, a space each side", "one[[]]two", "@bot", "one @bot[[]] two"],
    ["next to white space, no space added", "one [[]] two", "@bot", "one @bot[[]] two"],
    ["at the start of a draft", "[[]]draft", "@bot", "@bot[[]] draft"],
    ["a selection is kept, the text goes after it", "keep [[this]] text", "@bot", "keep this @bot[[]] text"],
    ["a box that holds it already keeps its text, the caret after it", "@bot hi[[]]", "@bot hi", "@bot hi[[]]"],
    ["held further in, with the caret elsewhere", "[[]]draft @bot hi more", "@bot hi", "draft @bot hi[[]] more"],
  ])("%s", (_case, source, suggested, expected) => expect(marked(insertSuggested(selection(source), suggested))).toBe(expected));
});
