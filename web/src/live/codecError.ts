/** Which layer of a frame was at fault. */
export type CodecErrorKind = "malformed" | "bad_json" | "empty";

/**
 * Raised for any frame the decoder refuses. The live channel drops that one
 * frame and keeps the connection; the messages are fixed texts that callers
 * and tests may compare.
 */
export class CodecError extends Error {
  override readonly name = "CodecError";
  readonly kind: CodecErrorKind;

  constructor(kind: CodecErrorKind, message: string) {
    super(message);
    this.kind = kind;
  }
}

export function malformed(message: string): CodecError {
  return new CodecError("malformed", message);
}
