import { malformed, type CodecError } from "./codecError.ts";
import type { ProtoReader } from "./protoReader.ts";

/** "v" varint, "s" string, "rs" repeated string, "m" sub-message. */
export type FieldKind = "v" | "s" | "rs" | "m";

/** Field number to kind, as a dense list; fields without a kind are skipped. */
export type FieldTable = readonly (FieldKind | undefined)[];

/** Builds a table from field numbers and their kinds. */
export function fieldTable(kinds: Readonly<Record<number, FieldKind>>): FieldTable {
  const numbers = Object.keys(kinds).map(Number);
  const size = numbers.length === 0 ? 0 : Math.max(...numbers) + 1;
  return Array.from({ length: size }, (_, field) => kinds[field]);
}

/** Decoded values indexed by field number; absent fields are undefined. */
export type FieldValues = readonly unknown[];

/**
 * Decodes one sub-message. `reader` is limited to the sub-message's bytes and
 * must be read to its end.
 */
export type SubMessageReader = (field: number, reader: ProtoReader) => unknown;

/**
 * Reads fields until the reader is exhausted. "v" and "s" keep the last
 * occurrence, "rs" collects every occurrence in order, "m" keeps what
 * `onMessage` returned for the last occurrence.
 */
export function readFields(reader: ProtoReader, table: FieldTable, onMessage?: SubMessageReader): FieldValues {
  const values: unknown[] = new Array(table.length);
  while (!reader.exhausted) {
    const tag = reader.tag();
    const field = Math.floor(tag / 8);
    const wireType = tag % 8;
    const kind = table[field];
    if (kind === undefined) {
      reader.skip(wireType);
      continue;
    }
    if (wireType !== (kind === "v" ? 0 : 2)) throw wrongWireType(tag);
    if (kind === "v") values[field] = reader.varint();
    else if (kind === "s") values[field] = reader.string();
    else if (kind === "rs") appendString(values, field, reader.string());
    else values[field] = reader.message((sub) => onMessage?.(field, sub));
  }
  return values;
}

/** The fault of a known field that arrived with another wire type than its kind. */
export function wrongWireType(tag: number): CodecError {
  return malformed(`field ${Math.floor(tag / 8)} has wire type ${tag % 8}`);
}

/**
 * For a tag that no case of a hand-written reader took, in a message whose
 * fields 1 to `lastField` are all known: such a field came with another wire
 * type and is refused; any other field is skipped.
 */
export function skipOtherField(reader: ProtoReader, tag: number, lastField: number): void {
  const field = Math.floor(tag / 8);
  if (field >= 1 && field <= lastField) throw wrongWireType(tag);
  reader.skip(tag % 8);
}

function appendString(values: unknown[], field: number, text: string): void {
  const list = values[field];
  if (Array.isArray(list)) list.push(text);
  else values[field] = [text];
}

/** A string field; the empty text when absent. */
export function stringAt(values: FieldValues, field: number): string {
  const value = values[field];
  return typeof value === "string" ? value : "";
}

/** An optional string field; null when absent. */
export function optionalStringAt(values: FieldValues, field: number): string | null {
  const value = values[field];
  return typeof value === "string" ? value : null;
}

/** A repeated string field; the empty list when absent. */
export function stringsAt(values: FieldValues, field: number): string[] {
  const value = values[field];
  return Array.isArray(value) ? (value as string[]) : [];
}

/** A varint field; 0 when absent. */
export function numberAt(values: FieldValues, field: number): number {
  const value = values[field];
  return typeof value === "number" ? value : 0;
}

/** A varint field read as a flag: true when present and not 0. */
export function flagAt(values: FieldValues, field: number): boolean {
  return numberAt(values, field) !== 0;
}
