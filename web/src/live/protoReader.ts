import { malformed } from "./codecError.ts";
import { decodeUtf8 } from "./utf8.ts";

const TWO_POW_32 = 4294967296;

/**
 * A strict reader of the Protocol Buffers wire format over bytes [pos, end).
 * Numbers are built with arithmetic, never 32-bit bit operations past the
 * fourth varint byte, so millisecond timestamps keep every digit.
 */
export class ProtoReader {
  readonly bytes: Uint8Array;
  pos: number;
  end: number;

  constructor(bytes: Uint8Array, pos = 0, end = bytes.length) {
    this.bytes = bytes;
    this.pos = pos;
    this.end = end;
  }

  get exhausted(): boolean {
    return this.pos >= this.end;
  }

  /**
   * Up to 7 bytes give the exact value; longer varints are a 64-bit
   * two's-complement number held as the nearest double.
   */
  varint(): number {
    const bytes = this.bytes;
    const end = this.end;
    let pos = this.pos;
    if (pos >= end) throw malformed("truncated varint");
    let byte = bytes[pos++]!;
    if (byte < 0x80) {
      this.pos = pos;
      return byte;
    }
    let value = byte & 0x7f;
    for (let shift = 7; shift < 28; shift += 7) {
      if (pos >= end) throw malformed("truncated varint");
      byte = bytes[pos++]!;
      value |= (byte & 0x7f) << shift;
      if (byte < 0x80) {
        this.pos = pos;
        return value;
      }
    }
    for (let scale = 268435456; scale < 562949953421312; scale *= 128) {
      if (pos >= end) throw malformed("truncated varint");
      byte = bytes[pos++]!;
      value += (byte & 0x7f) * scale;
      if (byte < 0x80) {
        this.pos = pos;
        return value;
      }
    }
    return this.longVarint();
  }

  /** Re-reads a varint of 8 to 10 bytes from the current position. */
  private longVarint(): number {
    const bytes = this.bytes;
    let pos = this.pos;
    let low = 0;
    let high = 0;
    // The tenth byte either ends the varint or is refused, so the loop ends there.
    for (let index = 0; ; index++) {
      if (pos >= this.end) throw malformed("truncated varint");
      const byte = bytes[pos++]!;
      if (index === 9 && byte > 1) throw malformed("varint overflow");
      const bits = byte & 0x7f;
      if (index < 4) low |= bits << (7 * index);
      else if (index === 4) {
        low |= bits << 28;
        high = bits >>> 4;
      } else high |= bits << (7 * index - 32);
      if (byte < 0x80) {
        this.pos = pos;
        return (high | 0) * TWO_POW_32 + (low >>> 0);
      }
    }
  }

  /** A field tag; zero or negative is refused. */
  tag(): number {
    const tag = this.varint();
    if (tag <= 0) throw malformed("bad tag");
    return tag;
  }

  /**
   * Reads a length prefix, checked against this reader's end, and returns
   * where the value that follows it ends.
   */
  delimitedEnd(): number {
    const length = this.varint();
    if (length < 0 || length > this.end - this.pos) throw malformed("length out of range");
    return this.pos + length;
  }

  string(): string {
    const stop = this.delimitedEnd();
    const start = this.pos;
    this.pos = stop;
    return decodeUtf8(this.bytes, start, stop);
  }

  /**
   * Reads a length-delimited sub-message with `decode`, which sees only the
   * sub-message's bytes; reading goes on after them whatever `decode` read.
   */
  message<T>(decode: (reader: ProtoReader) => T): T {
    const stop = this.delimitedEnd();
    const outerEnd = this.end;
    this.end = stop;
    const value = decode(this);
    this.pos = stop;
    this.end = outerEnd;
    return value;
  }

  /** Skips one field's value of the given wire type. */
  skip(wireType: number): void {
    switch (wireType) {
      case 0:
        this.varint();
        return;
      case 1:
        this.skipFixed(8, "truncated fixed64");
        return;
      case 2:
        this.pos = this.delimitedEnd();
        return;
      case 5:
        this.skipFixed(4, "truncated fixed32");
        return;
      default:
        throw malformed(`unsupported wire type ${wireType}`);
    }
  }

  private skipFixed(size: number, message: string): void {
    if (this.end - this.pos < size) throw malformed(message);
    this.pos += size;
  }
}
