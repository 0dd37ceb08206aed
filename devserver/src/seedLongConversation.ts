import type { Clock } from "./clock.ts";
import { isoAt } from "./clock.ts";
import { attachmentOf } from "./fileFixtures.ts";
import { mentionedMembers } from "./messaging.ts";
import type { Attachment } from "./records.ts";
import { DEMO_WORKSPACE_ID } from "./seed.ts";
import { IMAGE_CARDS_BODY } from "./seedConversations.ts";
import type { Store } from "./store.ts";

export const LONG_CONVERSATION_ID = "c_long";
export const MAX_LONG_CONVERSATION = 100_000;

const AUTHORS = ["m_ada", "m_ben", "m_chen", "m_scout"];
const ATTACHED_FILES = ["file_sidebar_mock", "file_launch_plan", "file_server_log", "file_demo_clip"];

// The channel "long-history" with `count` messages of mixed lengths, Markdown, code,
// attachments and image cards, the newest a minute ago; replaces an earlier one.
export function seedLongConversation(store: Store, clock: Clock, count: number): void {
  store.removeConversation(LONG_CONVERSATION_ID);
  store.conversations.set(LONG_CONVERSATION_ID, {
    id: LONG_CONVERSATION_ID,
    workspaceId: DEMO_WORKSPACE_ID,
    kind: "channel",
    name: "long-history",
    topic: `${count} messages of history`,
    archived: false,
    members: AUTHORS.map((memberId) => ({ memberId, role: memberId === "m_ada" ? ("admin" as const) : ("member" as const) })),
  });
  const next = lcg(count);
  let at = clock() - 60_000;
  const times: number[] = [];
  for (let index = 0; index < count; index += 1) {
    times.push(at);
    // Runs of quick replies (grouped rows) broken by longer pauses.
    at -= next() < 0.7 ? 20_000 + next() * 100_000 : 6 * 60_000 + next() * 3_600_000;
  }
  times.reverse();
  for (let index = 0; index < count; index += 1) {
    const author = AUTHORS[Math.floor(next() * AUTHORS.length)] ?? "m_ada";
    const bodyMd = longBody(index, next);
    store.addMessage({
      id: `msg_long_${index + 1}`,
      conversationId: LONG_CONVERSATION_ID,
      memberId: author,
      parentId: null,
      bodyMd,
      attachmentsJson: index % 25 === 7 ? [attached(store, index)] : [],
      mentions: mentionedMembers(store, DEMO_WORKSPACE_ID, bodyMd),
      ts: isoAt(times[index] ?? 0),
      reactions: index % 9 === 4 ? [{ emoji: "👍", memberId: "m_ben" }] : [],
      replyCount: 0,
      seq: index + 1,
      editedAt: null,
      deletedAt: null,
      pinnedAt: null,
      pinnedBy: null,
    });
  }
}

function attached(store: Store, index: number): Attachment {
  const file = store.files.get(ATTACHED_FILES[index % ATTACHED_FILES.length] ?? "");
  if (!file) throw new Error("the file fixtures must be seeded before the long conversation");
  return attachmentOf(file);
}

const WORDS =
  "the build passed again after we pinned the parser version and moved the flaky upload test behind a retry so that nightly stays green while we look for the real cause".split(
    " ",
  );

function sentence(next: () => number, words: number): string {
  const picked = Array.from({ length: words }, () => WORDS[Math.floor(next() * WORDS.length)] ?? "the");
  const text = picked.join(" ");
  return `${text.charAt(0).toUpperCase()}${text.slice(1)}.`;
}

function longBody(index: number, next: () => number): string {
  const number = index + 1;
  if (index % 40 === 19) return IMAGE_CARDS_BODY;
  switch (index % 6) {
    case 0:
      return `Message ${number}: ${sentence(next, 4)}`;
    case 1:
      return `Message ${number}: ${sentence(next, 18)} ${sentence(next, 22)} ${sentence(next, 12)}`;
    case 2:
      return `Message ${number}, the **short list**:\n\n- ${sentence(next, 5)}\n- ${sentence(next, 7)}\n- *${sentence(next, 3)}*`;
    case 3:
      return `Message ${number}, the failing step:\n\n\`\`\`ts\nconst total = pages.reduce((sum, page) => sum + page.messages.length, 0);\nconsole.log(total);\n\`\`\``;
    case 4:
      return `Message ${number}: @ben ${sentence(next, 9)} See \`make test\` and [the log](https://ci.example.com/runs/${number}).`;
    default:
      return `Message ${number}: ${sentence(next, 2)}`;
  }
}

// A small deterministic generator, so the benchmark sees the same conversation every run.
function lcg(seed: number): () => number {
  let state = (seed * 2654435761) >>> 0 || 1;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}
