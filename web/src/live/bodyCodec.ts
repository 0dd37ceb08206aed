import { CodecError } from "./codecError.ts";
import type { LiveEventMap, LiveEventType } from "./events.ts";
import {
  numberAt,
  readFields,
  stringAt,
  type FieldTable,
  type FieldValues,
  type SubMessageReader,
} from "./fields.ts";
import type { ProtoReader } from "./protoReader.ts";
import { msToIso } from "./time.ts";

/** One binary body: its field table and how its values become the decoded object. */
export interface BodyCodec<T> {
  fields: FieldTable;
  build: (values: FieldValues) => T;
  onMessage?: SubMessageReader;
}

export type EventCodec<T extends LiveEventType> = BodyCodec<LiveEventMap[T]>;

export function decodeBody<T>(codec: BodyCodec<T>, reader: ProtoReader): T {
  return codec.build(readFields(reader, codec.fields, codec.onMessage));
}

/** A JSON-text list: the empty text is the empty list; other text is parsed and used as it is. */
export function jsonListAt(values: FieldValues, field: number): unknown {
  const text = stringAt(values, field);
  // "[]" is by far the most common list; it needs no parser.
  if (text === "" || text === "[]") return [];
  try {
    return JSON.parse(text);
  } catch {
    throw new CodecError("bad_json", "a JSON list field does not parse");
  }
}

/** A required time: absent decodes to the epoch. */
export function timeAt(values: FieldValues, field: number): string | null {
  return msToIso(numberAt(values, field));
}

/** An optional time: absent decodes to null. */
export function optionalTimeAt(values: FieldValues, field: number): string | null {
  const ms = values[field];
  return typeof ms === "number" ? msToIso(ms) : null;
}

/** A JSON value that is an object: not null, not a list. */
export function isJsonObject(value: unknown): value is { [key: string]: unknown } {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
