/** The value when it is a text, else the empty text. */
export function textOrEmpty(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function cut(text: string, limit: number): string {
  return text.length > limit ? text.slice(0, limit) : text;
}

/** A trimmed, non-empty version text, or null. */
export function acceptedVersion(version: unknown): string | null {
  if (typeof version !== "string") return null;
  const trimmed = version.trim();
  return trimmed === "" ? null : trimmed;
}
