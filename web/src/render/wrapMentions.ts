import { escapeHtml } from "./escapeHtml.ts";
import { resolveHandle } from "./handleCandidates.ts";
import { replaceMentions, specialMentions } from "./mentionGrammar.ts";

export type HandleTest = (normal: string) => boolean;

const TAG_OR_TEXT = /<[^>]*>|[^<]+/g;

function mentionClass(handle: string, isAgentHandle: HandleTest): string {
  if (specialMentions.includes(handle)) return "mention everyone";
  return isAgentHandle(handle) ? "mention agent" : "mention";
}

function mentionSpan(raw: string, normal: string, isAgentHandle: HandleTest, isKnownHandle?: HandleTest): string {
  const known = isKnownHandle && ((candidate: string) => specialMentions.includes(candidate) || isKnownHandle(candidate));
  const resolved = (known && resolveHandle(normal, known)) || normal;
  const ending = normal.slice(resolved.length);
  const shown = ending !== "" && raw.endsWith(ending) ? raw.slice(0, raw.length - ending.length) : raw;
  const outside = raw.slice(shown.length);
  return `<span class="${mentionClass(resolved, isAgentHandle)}">@${escapeHtml(shown)}</span>${escapeHtml(outside)}`;
}

/** Every valid mention in the text runs of the HTML (link text and code included) as a span. */
export function wrapMentions(html: string, isAgentHandle: HandleTest = () => false, isKnownHandle?: HandleTest): string {
  return html.replace(TAG_OR_TEXT, (piece) =>
    piece.startsWith("<")
      ? piece
      : replaceMentions(piece, (raw, normal) => mentionSpan(raw, normal, isAgentHandle, isKnownHandle), {
          htmlBoundary: true,
        }),
  );
}
