import { replaceIds, type IdKind } from "./idPatterns.ts";

const ID_WORDS: Record<Exclude<IdKind, "hash">, string> = {
  task: "this card",
  approval: "an approval",
  goal: "this goal",
  artifact: "the attached file",
  message: "an earlier message",
};

const HASH_SHOWN = 8;
const CONTAINER_PATH = /(?<=^|[\s(["'`<])(?:\/opt\/data|\/workspace|\/tmp)(?:\/[A-Za-z0-9_.@%+-]+)*\/?/g;
const HIDDEN_SEGMENTS = new Set(["workspace", "tmp", "data"]);
const LOCAL_ADDRESS = /\b(?:https?:\/\/)?(?:localhost|127\.0\.0\.1|0\.0\.0\.0)(?::\d{2,5}(?!\d))?(?:\/[A-Za-z0-9_/.?=&%-]*)?/gi;
const PORT_PHRASE = /\s+(?:on|at|via)\s+port\s+\d{2,5}(?!\d)/gi;
const BARE_PORT = /(^|[\s(])::?\d{2,5}(?!\d)/g;

function idWords(text: string): string {
  return replaceIds(text, (kind, id) => (kind === "hash" ? `${id.slice(0, HASH_SHOWN)}…` : ID_WORDS[kind]));
}

function lastSegment(path: string): string {
  const segment =
    path
      .split("/")
      .filter((part) => part !== "")
      .pop() ?? "";
  return HIDDEN_SEGMENTS.has(segment) ? "" : segment;
}

function tidy(text: string): string {
  return text
    .replace(/\(\s*\)/g, "")
    .replace(/[ \t]{2,}/g, " ")
    .replace(/[ \t]+([,.;:!?])/g, "$1")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

/** Agent-written text with ids, hashes, container paths and local addresses put into words. */
export function scrubAgentText(text: string): string {
  if (text === "") return "";
  const worded = idWords(text)
    .replace(CONTAINER_PATH, lastSegment)
    .replace(LOCAL_ADDRESS, "the server")
    .replace(PORT_PHRASE, "")
    .replace(BARE_PORT, "$1");
  return tidy(worded);
}
