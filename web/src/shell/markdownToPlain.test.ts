import { describe, expect, it } from "vitest";
import { markdownToPlain } from "./markdownToPlain.ts";

describe("markdownToPlain", () => {
  it.each([
    ["code fences with their language tag", "```ts\nconst a = 1;\n```\nafter", "const a = 1; after"],
    ["tags", "a <b>bold</b> <br/>c", "a bold c"],
    ["an image becomes its alt text, a link its text", "![logo](https://x/l.png) see [docs](https://x/d)", "logo see docs"],
    ["inline code", "run `npm test` now", "run npm test now"],
    ["heading, quote and list marks at line starts", "## Title\n> quoted\n- one\n* two\n12. three", "Title quoted one two three"],
    ["a heading mark indented by four spaces is kept", "    # not a heading", "# not a heading"],
    ["double asterisks and tildes", "**bold** and ~~gone~~", "bold and gone"],
    ["double underscores outside words", "__strong__ text", "strong text"],
    ["underscores inside a word stay", "snake_case_name and __init__x", "snake_case_name and __init__x"],
    ["single asterisks and underscores", "*soft* and _light_", "soft and light"],
    ["runs of whitespace collapse and the ends are trimmed", "  a \n\n\t b  ", "a b"],
    ["only markup leaves nothing", "```\n", ""],
  ])("%s", (_name, input, expected) => {
    expect(markdownToPlain(input)).toBe(expected);
  });
});
