import { CodecError } from "./codecError.ts";
import { numberAt, readFields, type FieldTable, type FieldValues, type SubMessageReader } from "./fields.ts";
import type { ProtoReader } from "./protoReader.ts";
import { msToIso } from "./time.ts";

/** Decodes one binary body; `reader` is limited to the body's bytes. */
export type BodyDecoder<T> = (reader: ProtoReader) => T;

/** A body read through a field table, its values then built into the decoded object. */
export function tableBody<T>(fields: FieldTable, build: (values: FieldValues) => T, onMessage?: SubMessageReader): BodyDecoder<T> {
  return (reader) => build(readFields(reader, fields, onMessage));
}

/** A JSON-text list: the empty text is the empty list; other text is parsed and used as it is. */
export function parseJsonList(text: string): unknown {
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
