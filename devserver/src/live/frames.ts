import { BinaryWriter, WireType } from "@bufbuild/protobuf/wire";
import type { LiveEvent } from "./eventLog.ts";
import {
  bodySpecs,
  CURSOR_FIELD,
  GENERIC_BODY,
  GENERIC_JSON_FIELD,
  GENERIC_TYPE_FIELD,
  messageFields,
  presenceCodes,
  resumeInfoFields,
  type FieldSpec,
} from "./frameSchema.ts";

type WriteOp = (writer: BinaryWriter) => void;

const skip: WriteOp = () => undefined;

// The binary frame of one event. An event goes into its compact body only when every key it has
// decodes back to the same value; anything else (extra keys, nulls where the body has no null,
// empty optional texts) goes into the generic JSON body, so no information is lost either way.
export function encodeBinaryFrame(event: LiveEvent, cursor?: string): Uint8Array {
  const writer = new BinaryWriter();
  if (cursor) writer.tag(CURSOR_FIELD, WireType.LengthDelimited).string(cursor);
  const spec = bodySpecs.get(event.type);
  const ops = spec ? planFields(spec.fields, event, ["type"]) : null;
  if (spec && ops) {
    writeSubMessage(writer, spec.no, ops);
  } else {
    writeSubMessage(writer, GENERIC_BODY, [
      (w) => w.tag(GENERIC_TYPE_FIELD, WireType.LengthDelimited).string(event.type),
      (w) => w.tag(GENERIC_JSON_FIELD, WireType.LengthDelimited).string(JSON.stringify(event)),
    ]);
  }
  return writer.finish();
}

export function encodeTextFrame(event: LiveEvent, cursor?: string): string {
  return JSON.stringify(cursor ? { ...event, _c: cursor } : event);
}

function writeSubMessage(writer: BinaryWriter, fieldNo: number, ops: readonly WriteOp[]): void {
  writer.tag(fieldNo, WireType.LengthDelimited).fork();
  for (const op of ops) op(writer);
  writer.join();
}

function planFields(fields: readonly FieldSpec[], value: Record<string, unknown>, ignoredKeys: readonly string[]): WriteOp[] | null {
  const known = new Set(fields.map((field) => field.key));
  for (const [key, entry] of Object.entries(value)) {
    if (entry !== undefined && !known.has(key) && !ignoredKeys.includes(key)) return null;
  }
  const ops: WriteOp[] = [];
  for (const field of fields) {
    const op = planField(field, value[field.key]);
    if (!op) return null;
    ops.push(op);
  }
  return ops;
}

// One field's write, or null when the value would not decode back to itself.
function planField(field: FieldSpec, value: unknown): WriteOp | null {
  if (value === undefined || value === null) return planAbsent(field, value);
  const tagged = (type: WireType) => (writer: BinaryWriter) => writer.tag(field.no, type);
  switch (field.kind) {
    case "string":
      if (typeof value !== "string") return null;
      if (value === "") return field.optional ? null : skip;
      return (w) => tagged(WireType.LengthDelimited)(w).string(value);
    case "varint":
    case "presentVarint":
      if (!isCount(value)) return null;
      if (value === 0 && field.kind === "varint") return skip;
      return (w) => tagged(WireType.Varint)(w).uint64(value);
    case "flag":
      if (typeof value !== "boolean") return null;
      return value ? (w) => tagged(WireType.Varint)(w).bool(true) : skip;
    case "time": {
      const ms = typeof value === "string" ? isoToMs(value) : null;
      if (ms === null) return null;
      return ms === 0 ? skip : (w) => tagged(WireType.Varint)(w).int64(ms);
    }
    case "strings":
      if (!Array.isArray(value) || !value.every((item) => typeof item === "string")) return null;
      return (w) => value.forEach((item: string) => tagged(WireType.LengthDelimited)(w).string(item));
    case "jsonList":
      if (!Array.isArray(value)) return null;
      return value.length === 0 ? skip : (w) => tagged(WireType.LengthDelimited)(w).string(JSON.stringify(value));
    case "presence": {
      const code = typeof value === "string" ? presenceCodes[value] : undefined;
      return code === undefined ? null : (w) => tagged(WireType.Varint)(w).uint32(code);
    }
    case "message":
    case "resumeInfo": {
      if (typeof value !== "object" || Array.isArray(value)) return null;
      const table = field.kind === "message" ? messageFields : resumeInfoFields;
      const ops = planFields(table, value as Record<string, unknown>, []);
      return ops ? (w) => writeSubMessage(w, field.no, ops) : null;
    }
  }
}

// A missing key or null: fine where the decoder yields the same (an optional field, a `seq`
// that is simply not there, a presence without a known status); otherwise not representable.
function planAbsent(field: FieldSpec, value: null | undefined): WriteOp | null {
  if (field.optional) return skip;
  if (field.kind === "presentVarint" && value === undefined) return skip;
  if (field.kind === "presence" && value === null) return skip;
  return null;
}

function isCount(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0;
}

// Milliseconds of an ISO text that the client turns back into exactly this text.
function isoToMs(text: string): number | null {
  const ms = Date.parse(text);
  if (!Number.isFinite(ms)) return null;
  const date = new Date(ms);
  const year = date.getUTCFullYear();
  return year >= 0 && year <= 9999 && date.toISOString() === text ? ms : null;
}
