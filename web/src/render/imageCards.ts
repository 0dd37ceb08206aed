import { codePointLength, firstCodePoints } from "./codePoints.ts";

export const imageCardLimits = {
  fenceInfo: "image-cards",
  cardsPerBlock: 8,
  addressLength: 2048,
  queryLength: 512,
  titleLength: 80,
  sourceLength: 60,
  altLength: 120,
  reservedTopLabels: ["local", "localhost", "internal", "lan", "home", "corp", "intranet"],
  proxyPath: "/image-proxy",
  proxyContentTypes: ["image/png", "image/jpeg", "image/gif", "image/webp"],
  objectUrlCacheSize: 48,
} as const;

export interface ImageCardRecord {
  url: string;
  title?: string;
  source?: string;
  link?: string;
  alt?: string;
}

// Only these five characters count as space at the ends of card texts.
const EDGE_SPACE = /^[ \t\r\n\f]+|[ \t\r\n\f]+$/g;
// eslint-disable-next-line no-control-regex -- control characters are what it finds
const CONTROL_OR_SPACE = /[\u0000-\u0020\u007f]/;
const CARD_ADDRESS = /^https:\/\/([^/?#]*)([^?#]*)(?:\?([^#]*))?(?:#.*)?$/i;
const HOST_LABEL = /^[a-z0-9](?:[a-z0-9-]*[a-z0-9])?$/;
const TOP_LABEL = /^(?:[a-z]{2,}|xn--[a-z0-9-]+)$/;

export function trimCardText(text: string): string {
  return text.replace(EDGE_SPACE, "");
}

function hostOf(authority: string): string | null {
  if (authority.includes("@")) return null;
  const colon = authority.lastIndexOf(":");
  if (colon < 0) return authority;
  return authority.slice(colon + 1) === "443" ? authority.slice(0, colon) : null;
}

function isPublicLookingHost(host: string): boolean {
  const labels = host.replace(/[A-Z]/g, (letter) => letter.toLowerCase()).split(".");
  if (labels.length < 2 || !labels.every((label) => HOST_LABEL.test(label))) return false;
  const top = labels[labels.length - 1] ?? "";
  return TOP_LABEL.test(top) && !(imageCardLimits.reservedTopLabels as readonly string[]).includes(top);
}

/** Whether a card's picture or link address is HTTPS on the default port to a public-looking host. */
export function isSafeCardUrl(address: string): boolean {
  if (address === "" || codePointLength(address) > imageCardLimits.addressLength) return false;
  if (CONTROL_OR_SPACE.test(address)) return false;
  const parts = CARD_ADDRESS.exec(address);
  if (parts === null) return false;
  const host = hostOf(parts[1] ?? "");
  if (host === null || !isPublicLookingHost(host)) return false;
  return codePointLength(parts[3] ?? "") <= imageCardLimits.queryLength;
}

/** The host of a card address in lower case, or null. */
export function cardHost(address: string): string | null {
  const authority = CARD_ADDRESS.exec(address)?.[1];
  if (authority === undefined) return null;
  const host = hostOf(authority);
  return host === null || host === "" ? null : host.toLowerCase();
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function cardText(value: unknown, limit: number): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = trimCardText(value);
  return trimmed === "" ? undefined : firstCodePoints(trimmed, limit);
}

function cardFrom(element: unknown): ImageCardRecord | null {
  if (!isRecord(element) || typeof element.url !== "string") return null;
  const url = trimCardText(element.url);
  if (!isSafeCardUrl(url)) return null;
  const card: ImageCardRecord = { url };
  const title = cardText(element.title, imageCardLimits.titleLength);
  const source = cardText(element.source, imageCardLimits.sourceLength);
  const alt = cardText(element.alt, imageCardLimits.altLength);
  const link = typeof element.link === "string" ? trimCardText(element.link) : "";
  if (title !== undefined) card.title = title;
  if (source !== undefined) card.source = source;
  if (link !== "" && isSafeCardUrl(link)) card.link = link;
  if (alt !== undefined) card.alt = alt;
  return card;
}

/** The cards of an image-cards block body (at most 8, distinct by address), or null. */
export function parseImageCards(body: string): ImageCardRecord[] | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return null;
  }
  const list = Array.isArray(parsed) ? parsed : isRecord(parsed) ? parsed.cards : undefined;
  if (!Array.isArray(list)) return null;
  const cards: ImageCardRecord[] = [];
  for (const element of list) {
    if (cards.length >= imageCardLimits.cardsPerBlock) break;
    const card = cardFrom(element);
    if (card !== null && !cards.some((held) => held.url === card.url)) cards.push(card);
  }
  return cards.length === 0 ? null : cards;
}

/** What a card is called: alt, title, source, its host, else its address. */
export function cardLabel(card: ImageCardRecord): string {
  return card.alt ?? card.title ?? card.source ?? cardHost(card.url) ?? card.url;
}

/** Where a card leads: its own link when it has one, else its picture. */
export function cardHref(card: ImageCardRecord): string {
  return card.link ?? card.url;
}
