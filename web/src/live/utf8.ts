import { malformed } from "./codecError.ts";

// Below this many bytes an ASCII text is cheaper to build in script than
// through a call into the decoder.
const SCRIPT_DECODE_LIMIT = 64;

// Strict: a bad sequence is an error, and a leading U+FEFF is text, not a mark.
const strictDecoder = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });

/** Decodes bytes [start, end) of `bytes` as strict UTF-8. */
export function decodeUtf8(bytes: Uint8Array, start: number, end: number): string {
  if (end - start >= SCRIPT_DECODE_LIMIT) return decodeNative(bytes, start, end);
  // ASCII is valid UTF-8 as it stands; the decoder takes over at the first
  // byte that is not ASCII.
  let text = "";
  let i = start;
  for (; i + 7 < end; i += 8) {
    const c1 = bytes[i]!,
      c2 = bytes[i + 1]!,
      c3 = bytes[i + 2]!,
      c4 = bytes[i + 3]!;
    const c5 = bytes[i + 4]!,
      c6 = bytes[i + 5]!,
      c7 = bytes[i + 6]!,
      c8 = bytes[i + 7]!;
    if ((c1 | c2 | c3 | c4 | c5 | c6 | c7 | c8) & 0x80) return text + decodeNative(bytes, i, end);
    text += String.fromCharCode(c1, c2, c3, c4, c5, c6, c7, c8);
  }
  for (; i < end; i++) {
    const c = bytes[i]!;
    if (c & 0x80) return text + decodeNative(bytes, i, end);
    text += String.fromCharCode(c);
  }
  return text;
}

function decodeNative(bytes: Uint8Array, start: number, end: number): string {
  try {
    return strictDecoder.decode(bytes.subarray(start, end));
  } catch {
    throw malformed("invalid UTF-8");
  }
}
