import { describe, expect, it } from "vitest";
import { SseLineParser } from "./sseLineParser.ts";

describe("SseLineParser", () => {
  it.each([
    ["two data lines make one event", ["data: a\ndata: b\n\n"], ["a\nb"]],
    ["CR at a chunk's end and LF at the next one's start are one break", ["data: a\r", "\n\r\n"], ["a"]],
    ["a lone CR ends a line once more text follows", ["data: a\r\rdata: b\r", "x"], ["a"]],
    ["CR LF inside a chunk is one break", ["data: a\r\n\r\n"], ["a"]],
    ["an empty line without data gives no event", ["\n\n: comment\n\n"], []],
    ["a leading byte-order mark is dropped on the first chunk only", ["\uFEFFdata: a\n\n", "\uFEFFdata: b\n\n"], ["a"]],
    ["only one leading space leaves the value", ["data:  two\ndata:none\n\n"], [" two\nnone"]],
    ["a data field without a colon is an empty line of data", ["data\ndata\n\n"], ["\n"]],
    ["other fields and comments are ignored", ["event: x\nid: 3\n: hi\ndata: a\nretry: 5\n\n"], ["a"]],
    ["an event split across chunks completes at its empty line", ["da", "ta: a", "\n", "\n"], ["a"]],
    ["an unfinished event is held back", ["data: a\n"], []],
  ])("%s", (_name, chunks, expected) => {
    const parser = new SseLineParser();
    expect(chunks.flatMap((chunk) => parser.push(chunk))).toEqual(expected);
  });
});
