/** A deep link the shell hands over, in the page's own form. */
export type DeepLink =
  | { kind: "invite"; token: string }
  | { kind: "conversation"; workspaceId: string; conversationId: string; messageId: string | null }
  | { kind: "login"; userCode: string; proof: string };

/** Limits of the link grammar; lengths are UTF-8 bytes (all accepted text is ASCII). */
export const deepLinkLimits = {
  maxBytes: 512,
  token: { min: 16, max: 128 },
  conversationSegment: { min: 1, max: 64 },
  userCode: { min: 4, max: 32 },
  proof: { min: 32, max: 128 },
} as const;

const SCHEME = "tallowin";
const PREFIX = `${SCHEME}://`;
const PRINTABLE_ASCII = /^[\x21-\x7E]+$/;
const PATH_CHARS = /^[A-Za-z0-9_/-]*$/;
const utf8 = new TextEncoder();

interface Range {
  readonly min: number;
  readonly max: number;
}

function within(segment: string, range: Range): boolean {
  return segment.length >= range.min && segment.length <= range.max;
}

function linkFromSegments(segments: readonly string[]): DeepLink | null {
  const [host, first, second, third, ...extra] = segments;
  if (extra.length > 0) return null;
  if (host === "invite") {
    if (first === undefined || second !== undefined) return null;
    return within(first, deepLinkLimits.token) ? { kind: "invite", token: first } : null;
  }
  if (host === "c") {
    if (first === undefined || second === undefined) return null;
    const ids = third === undefined ? [first, second] : [first, second, third];
    if (!ids.every((id) => within(id, deepLinkLimits.conversationSegment))) return null;
    return { kind: "conversation", workspaceId: first, conversationId: second, messageId: third ?? null };
  }
  if (host === "login") {
    if (first === undefined || second === undefined || third !== undefined) return null;
    if (!within(first, deepLinkLimits.userCode) || !within(second, deepLinkLimits.proof)) return null;
    return { kind: "login", userCode: first, proof: second };
  }
  return null;
}

/** Parses a "tallowin://" link; null for anything outside the grammar (no reason is given). */
export function parseDeepLink(text: string): DeepLink | null {
  if (text.length === 0 || utf8.encode(text).length > deepLinkLimits.maxBytes) return null;
  if (!PRINTABLE_ASCII.test(text)) return null;
  const separator = text.indexOf("://");
  if (separator < 0 || text.slice(0, separator).toLowerCase() !== SCHEME) return null;
  const rest = text.slice(separator + 3);
  if (!PATH_CHARS.test(rest)) return null;
  const path = rest.endsWith("/") ? rest.slice(0, -1) : rest;
  const segments = path.split("/");
  if (segments.some((segment) => segment.length === 0)) return null;
  return linkFromSegments(segments);
}

/** The canonical text of a link. */
export function formatDeepLink(link: DeepLink): string {
  switch (link.kind) {
    case "invite":
      return `${PREFIX}invite/${link.token}`;
    case "login":
      return `${PREFIX}login/${link.userCode}/${link.proof}`;
    case "conversation": {
      const base = `${PREFIX}c/${link.workspaceId}/${link.conversationId}`;
      return link.messageId === null ? base : `${base}/${link.messageId}`;
    }
  }
}

/** The link's text with its secret (invitation token, sign-in proof) hidden, for logs. */
export function redactDeepLink(link: DeepLink): string {
  switch (link.kind) {
    case "invite":
      return `${PREFIX}invite/<redacted>`;
    case "login":
      return `${PREFIX}login/${link.userCode}/<redacted>`;
    case "conversation":
      return formatDeepLink(link);
  }
}
