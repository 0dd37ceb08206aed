import { BinaryWriter, WireType } from "@bufbuild/protobuf/wire";
import { describe, expect, it } from "vitest";
import { ProtoReader } from "./protoReader.ts";

const readerOf = (bytes: readonly number[] | Uint8Array) => new ProtoReader(Uint8Array.from(bytes));

// The matcher stands where `toThrow` takes an Error, and checks the fields the codec sets.
const malformed = (message: string) => expect.objectContaining({ name: "CodecError", kind: "malformed", message }) as Error;

const tenBytes = (last: number) => [0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, last];

describe("varint", () => {
  it.each([
    0,
    1,
    127,
    128,
    300,
    2 ** 21 - 1,
    2 ** 28 - 1,
    2 ** 28,
    2 ** 31,
    2 ** 32 + 5,
    1_718_000_123_456,
    253_402_300_799_999,
    2 ** 49 - 1,
    2 ** 49,
    2 ** 53 - 1,
  ])("reads %d exactly", (value) => {
    const reader = new ProtoReader(new BinaryWriter().uint64(value).uint32(7).finish());
    expect(reader.varint()).toBe(value);
    expect(reader.varint()).toBe(7);
    expect(reader.exhausted).toBe(true);
  });

  it.each([
    ["2^64 - 1", new BinaryWriter().uint64("18446744073709551615"), -1],
    ["2^63", new BinaryWriter().uint64(2n ** 63n), -(2 ** 63)],
    ["int64 -5", new BinaryWriter().int64(-5), -5],
    ["int64 min", new BinaryWriter().int64(-(2n ** 63n)), -(2 ** 63)],
    ["2^63 - 1, rounded", new BinaryWriter().uint64(2n ** 63n - 1n), 2 ** 63],
  ])("reads %s as a 64-bit two's-complement number", (_name, writer, expected) => {
    expect(new ProtoReader(writer.finish()).varint()).toBe(expected);
  });

  it("accepts a ten-byte varint whose last byte is 1", () => {
    expect(readerOf(tenBytes(0x01)).varint()).toBe(-1);
  });

  it.each([
    ["no bytes", [], "truncated varint"],
    ["a continuation byte at the end", [0x80], "truncated varint"],
    ["nine continuation bytes", tenBytes(0x01).slice(0, 9), "truncated varint"],
    ["a tenth byte of 2", tenBytes(0x02), "varint overflow"],
    ["a tenth byte with the continuation bit", [...tenBytes(0x81), 0x01], "varint overflow"],
  ])("refuses %s", (_name, bytes, message) => {
    expect(() => readerOf(bytes).varint()).toThrow(malformed(message));
  });

  it("stops at the reader's end, not the buffer's", () => {
    const reader = new ProtoReader(Uint8Array.of(0x80, 0x01), 0, 1);
    expect(() => reader.varint()).toThrow(malformed("truncated varint"));
  });
});

describe("tag", () => {
  it("reads field number and wire type from a tag", () => {
    const tag = new ProtoReader(new BinaryWriter().tag(99, WireType.LengthDelimited).finish()).tag();
    expect([Math.floor(tag / 8), tag % 8]).toEqual([99, 2]);
  });

  it.each([
    ["zero", [0x00]],
    ["negative", tenBytes(0x01)],
  ])("refuses a %s tag", (_name, bytes) => {
    expect(() => readerOf(bytes).tag()).toThrow(malformed("bad tag"));
  });
});

describe("string", () => {
  it.each([
    ["empty", ""],
    ["short ASCII", "c_general"],
    ["long ASCII", "x".repeat(300)],
    ["Korean", "회의는 내일 오후 3시로 옮겼어요"],
    ["emoji after ASCII", "Nice work 🎉🎉 the crash rate dropped"],
    ["a leading byte-order mark, kept as text", "\uFEFFhello"],
    ["a byte-order mark inside", "a\uFEFFb"],
  ])("decodes %s", (_name, text) => {
    const reader = new ProtoReader(new BinaryWriter().string(text).string("next").finish());
    expect(reader.string()).toBe(text);
    expect(reader.string()).toBe("next");
  });

  it.each([
    ["an overlong form", [0xc0, 0x80]],
    ["a lone continuation byte", [0x80]],
    ["an encoded surrogate", [0xed, 0xa0, 0x80]],
    ["a code point above U+10FFFF", [0xf4, 0x90, 0x80, 0x80]],
    ["a sequence cut short", [0x61, 0xe2, 0x82]],
    ["0xFF after sixteen ASCII bytes", [...Array<number>(16).fill(0x61), 0xff]],
  ])("refuses %s", (_name, bytes) => {
    const reader = new ProtoReader(new BinaryWriter().bytes(Uint8Array.from(bytes)).finish());
    expect(() => reader.string()).toThrow(malformed("invalid UTF-8"));
  });

  it.each([
    ["past the end of the input", readerOf([0x05, 0x61, 0x62])],
    ["past the end of the reader", new ProtoReader(Uint8Array.of(0x02, 0x61, 0x62), 0, 2)],
    ["negative", readerOf([...tenBytes(0x01), 0x61])],
  ])("refuses a length %s", (_name, reader) => {
    expect(() => reader.string()).toThrow(malformed("length out of range"));
  });
});

describe("skip", () => {
  it.each([
    ["a varint", WireType.Varint, new BinaryWriter().uint64(1_718_000_123_456)],
    ["eight bytes", WireType.Bit64, new BinaryWriter().fixed64(12345n)],
    ["a length-delimited value", WireType.LengthDelimited, new BinaryWriter().string("skipped")],
    ["four bytes", WireType.Bit32, new BinaryWriter().fixed32(7)],
  ])("skips %s", (_name, wireType, writer) => {
    const reader = new ProtoReader(writer.uint32(42).finish());
    reader.skip(wireType);
    expect(reader.varint()).toBe(42);
  });

  it.each([
    [1, [1, 2, 3, 4, 5, 6, 7], "truncated fixed64"],
    [5, [1, 2, 3], "truncated fixed32"],
    [2, [0x08, 0x61], "length out of range"],
    [3, [], "unsupported wire type 3"],
    [4, [], "unsupported wire type 4"],
    [6, [], "unsupported wire type 6"],
    [7, [], "unsupported wire type 7"],
  ])("refuses wire type %i over %j", (wireType, bytes, message) => {
    expect(() => readerOf(bytes).skip(wireType)).toThrow(malformed(message));
  });
});
