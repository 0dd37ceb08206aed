import { BinaryWriter, WireType } from "@bufbuild/protobuf/wire";
import { describe, expect, it, vi } from "vitest";
import { fieldTable, readFields } from "./fields.ts";
import { ProtoReader } from "./protoReader.ts";

const { Varint, LengthDelimited, Bit64, Bit32 } = WireType;

// The matcher stands where `toThrow` takes an Error, and checks the fields the codec sets.
const malformed = (message: string) => expect.objectContaining({ name: "CodecError", kind: "malformed", message }) as Error;

const TABLE = fieldTable({ 1: "v", 2: "s", 3: "rs", 4: "m" });

describe("readFields", () => {
  it("keeps the last varint and string, collects every repeated string in order", () => {
    const bytes = new BinaryWriter()
      .tag(1, Varint)
      .uint32(1)
      .tag(3, LengthDelimited)
      .string("a")
      .tag(2, LengthDelimited)
      .string("first")
      .tag(3, LengthDelimited)
      .string("b")
      .tag(1, Varint)
      .uint64(1_718_000_123_456)
      .tag(2, LengthDelimited)
      .string("last")
      .tag(3, LengthDelimited)
      .string("c")
      .finish();
    const values = readFields(new ProtoReader(bytes), TABLE);
    expect([values[1], values[2], values[3]]).toEqual([1_718_000_123_456, "last", ["a", "b", "c"]]);
  });

  it("skips fields that are not in the table, whatever their wire type", () => {
    const bytes = new BinaryWriter()
      .tag(5, Varint)
      .uint32(300)
      .tag(6, Bit64)
      .fixed64(1n)
      .tag(7, LengthDelimited)
      .string("ignored")
      .tag(8, Bit32)
      .fixed32(2)
      .tag(2, LengthDelimited)
      .string("kept")
      .finish();
    const values = readFields(new ProtoReader(bytes), TABLE);
    expect(values[2]).toBe("kept");
    expect(values.slice(5)).toEqual([]);
  });

  it("hands each sub-message to the callback over its own bytes only", () => {
    const inner = new BinaryWriter().tag(1, Varint).uint32(9).finish();
    const bytes = new BinaryWriter().tag(4, LengthDelimited).bytes(inner).tag(2, LengthDelimited).string("after").finish();
    const onMessage = vi.fn((field: number, reader: ProtoReader) => {
      const sub = readFields(reader, fieldTable({ 1: "v", 2: "s" }));
      return { field, value: sub[1], sawOuterString: sub[2] !== undefined };
    });
    const values = readFields(new ProtoReader(bytes), TABLE, onMessage);
    expect(values[4]).toEqual({ field: 4, value: 9, sawOuterString: false });
    expect(values[2]).toBe("after");
  });

  it("continues after a sub-message the callback did not read", () => {
    const bytes = new BinaryWriter()
      .tag(4, LengthDelimited)
      .bytes(new BinaryWriter().tag(1, Varint).uint32(9).finish())
      .tag(1, Varint)
      .uint32(5)
      .finish();
    expect(readFields(new ProtoReader(bytes), TABLE, () => "seen")[1]).toBe(5);
  });

  it.each([
    ["a varint field as a string", new BinaryWriter().tag(1, LengthDelimited).string("x"), "field 1 has wire type 2"],
    ["a string field as a varint", new BinaryWriter().tag(2, Varint).uint32(1), "field 2 has wire type 0"],
    ["a repeated string as fixed32", new BinaryWriter().tag(3, Bit32).fixed32(1), "field 3 has wire type 5"],
    ["a sub-message as fixed64", new BinaryWriter().tag(4, Bit64).fixed64(1n), "field 4 has wire type 1"],
    ["a known field with wire type 3", new BinaryWriter().tag(1, WireType.StartGroup), "field 1 has wire type 3"],
    ["an unknown field with wire type 7", new BinaryWriter().uint32((9 << 3) | 7), "unsupported wire type 7"],
    ["tag 0", new BinaryWriter().uint32(0), "bad tag"],
  ])("refuses %s", (_name, writer, message) => {
    expect(() => readFields(new ProtoReader(writer.finish()), TABLE)).toThrow(malformed(message));
  });

  it("refuses a length that runs past the enclosing sub-message", () => {
    // The sub-message is 2 bytes long, but its string claims 3 bytes, which
    // the outer message still has.
    const bytes = Uint8Array.of(0x22, 0x02, 0x12, 0x03, 0x61, 0x62, 0x63);
    const readInner = (_field: number, reader: ProtoReader) => readFields(reader, TABLE);
    expect(() => readFields(new ProtoReader(bytes), TABLE, readInner)).toThrow(malformed("length out of range"));
  });

  it("refuses a wrong wire type inside a sub-message", () => {
    const bytes = new BinaryWriter().tag(4, LengthDelimited).bytes(new BinaryWriter().tag(2, Varint).uint32(1).finish()).finish();
    const readInner = (_field: number, reader: ProtoReader) => readFields(reader, TABLE);
    expect(() => readFields(new ProtoReader(bytes), TABLE, readInner)).toThrow(malformed("field 2 has wire type 0"));
  });
});
