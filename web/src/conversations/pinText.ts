import type { DirectoryMember } from "../state/index.ts";

/** Longest pin text shown, in code points; longer ones are cut and marked with "…". */
export const MAX_PIN_TEXT = 280;

const MARKDOWN_MARKS = /[*_`>#[\]]/g;

/** A pin's body as plain text: Markdown marks removed, trimmed, cut; line breaks kept. */
export function pinPlainText(bodyMd: string): string {
  const text = bodyMd.replace(MARKDOWN_MARKS, "").trim();
  const codePoints = [...text];
  return codePoints.length <= MAX_PIN_TEXT ? text : `${codePoints.slice(0, MAX_PIN_TEXT).join("")}…`;
}

export interface PinByline {
  author: string;
  /** " · pinned by " and the pinner's name, or empty when the pinner is not known by name. */
  pinnedBy: string;
}

/** Who wrote a pinned message and, when known by name, who pinned it. */
export function pinByline(pin: { memberId: string; pinnedBy: string | null }, dir: Readonly<Record<string, DirectoryMember>>): PinByline {
  const pinner = pin.pinnedBy === null ? undefined : dir[pin.pinnedBy]?.name;
  return { author: dir[pin.memberId]?.name || "Unknown", pinnedBy: pinner ? ` · pinned by ${pinner}` : "" };
}
