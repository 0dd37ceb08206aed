import { codePointLength } from "./codePoints.ts";

/** Korean particle endings that may follow a handle directly, in their stored order. */
export const koreanParticles: readonly string[] = [
  "에게서",
  "한테서",
  "이라고",
  "이랑",
  "에게",
  "한테",
  "께서",
  "으로",
  "까지",
  "부터",
  "라고",
  "이나",
  "이가",
  "님",
  "씨",
  "은",
  "는",
  "이",
  "가",
  "을",
  "를",
  "의",
  "도",
  "만",
  "와",
  "과",
  "랑",
  "께",
  "야",
  "아",
  "로",
  "에",
];

/** Handles that address a group rather than a member. */
export const specialMentions: readonly string[] = ["everyone", "channel"];

export const MIN_HANDLE_LENGTH = 2;
export const MAX_HANDLE_LENGTH = 40;
export const PARTICLE_PASSES = 2;

const HANDLE = "[\\p{L}\\p{N}][\\p{L}\\p{N}\\p{M}._-]*";
const WHOLE_HANDLE = new RegExp(`^${HANDLE}$`, "u");
const TRAILING_PUNCTUATION = /[._-]+$/u;
const TEXT_BOUNDARY = "\\s([{<\"'“‘";
const HTML_BOUNDARY = `${TEXT_BOUNDARY}>;`;
const TEXT_MENTION = new RegExp(`(?<=^|[${TEXT_BOUNDARY}])@(${HANDLE})`, "gu");
const HTML_MENTION = new RegExp(`(?<=^|[${HTML_BOUNDARY}])@(${HANDLE})`, "gu");
const BOUNDARY_CHAR = new RegExp(`^[${TEXT_BOUNDARY}]$`, "u");

export interface MentionOptions {
  /** Also count ">" and ";" as boundaries: a mention right after a tag or an entity. */
  htmlBoundary?: boolean;
}

/** NFKC, lower case, NFKC again. */
export function normalizeHandle(handle: string): string {
  return handle.normalize("NFKC").toLowerCase().normalize("NFKC");
}

/** Whether the character before an at sign lets a mention start there; none is the start of the text. */
export function isMentionBoundary(char: string | null | undefined): boolean {
  if (char === null || char === undefined || char === "") return true;
  return BOUNDARY_CHAR.test(char);
}

/** Whether a normal-form handle is well formed and of an allowed length. */
export function isValidHandle(normal: string): boolean {
  const length = codePointLength(normal);
  return length >= MIN_HANDLE_LENGTH && length <= MAX_HANDLE_LENGTH && WHOLE_HANDLE.test(normal);
}

function mentionPattern(options: MentionOptions | undefined): RegExp {
  return new RegExp(options?.htmlBoundary ? HTML_MENTION : TEXT_MENTION);
}

/**
 * Rewrites every valid mention through `render(raw, normal)`; the trailing full stops,
 * underscores and hyphens of a match stay outside it, and invalid matches stay as they were.
 */
export function replaceMentions(text: string, render: (raw: string, normal: string) => string, options?: MentionOptions): string {
  return text.replace(mentionPattern(options), (whole: string, matched: string) => {
    const raw = matched.replace(TRAILING_PUNCTUATION, "");
    const normal = normalizeHandle(raw);
    if (!isValidHandle(normal)) return whole;
    return render(raw, normal) + matched.slice(raw.length);
  });
}

/** The distinct normal-form handles a text mentions, in order of first appearance. */
export function extractMentions(text: string, options?: MentionOptions): string[] {
  const found = new Set<string>();
  replaceMentions(
    text,
    (raw, normal) => {
      found.add(normal);
      return raw;
    },
    options,
  );
  return [...found];
}
