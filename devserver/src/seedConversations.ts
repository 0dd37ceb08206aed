import type { Clock } from "./clock.ts";
import { isoAt } from "./clock.ts";
import { attachmentOf, fileFixtures, storedFixture } from "./fileFixtures.ts";
import { mentionedMembers } from "./messaging.ts";
import type { Attachment, Reaction } from "./records.ts";
import type { Store } from "./store.ts";

const MINUTE = 60 * 1000;

export const LAUNCH_CHANNEL_ID = "c_launch";

export interface SeedMessage {
  id: string;
  by: string;
  minutesAgo: number;
  body: string;
  replyTo?: string;
  files?: string[];
  reactions?: Reaction[];
  pinnedBy?: string;
}

// The channel "launch": rich messages (Markdown, mentions, ids, an image-cards block, reactions,
// a pin, a thread) with the file fixtures of every preview kind attached.
export function seedLaunchChannel(store: Store, clock: Clock, workspaceId: string): void {
  for (const fixture of fileFixtures) store.files.set(fixture.id, storedFixture(fixture, workspaceId));
  store.conversations.set(LAUNCH_CHANNEL_ID, {
    id: LAUNCH_CHANNEL_ID,
    workspaceId,
    kind: "channel",
    name: "launch",
    topic: "Launch plan, assets and files",
    archived: false,
    members: ["m_ada", "m_ben", "m_chen", "m_scout", "m_quill"].map((memberId) => ({
      memberId,
      role: memberId === "m_ada" ? ("admin" as const) : ("member" as const),
    })),
  });
  // Yesterday's conversation, so it sorts behind the other channels' history.
  const yesterday = launchHistory.map((entry) => ({ ...entry, minutesAgo: entry.minutesAgo + 24 * 60 }));
  addSeedMessages(store, clock, workspaceId, LAUNCH_CHANNEL_ID, yesterday);
}

export function addSeedMessages(
  store: Store,
  clock: Clock,
  workspaceId: string,
  conversationId: string,
  history: readonly SeedMessage[],
): void {
  const now = clock();
  for (const entry of history) {
    const ts = isoAt(now - entry.minutesAgo * MINUTE);
    store.addMessage({
      id: entry.id,
      conversationId,
      memberId: entry.by,
      parentId: entry.replyTo ?? null,
      bodyMd: entry.body,
      attachmentsJson: (entry.files ?? []).map((id) => fileAttachment(store, id)),
      mentions: mentionedMembers(store, workspaceId, entry.body),
      ts,
      reactions: entry.reactions ?? [],
      replyCount: history.filter((other) => other.replyTo === entry.id).length,
      seq: store.lastSeq(conversationId) + 1,
      editedAt: null,
      deletedAt: null,
      pinnedAt: entry.pinnedBy === undefined ? null : ts,
      pinnedBy: entry.pinnedBy ?? null,
    });
  }
}

function fileAttachment(store: Store, fileId: string): Attachment {
  const file = store.files.get(fileId);
  if (!file) throw new Error(`seed file ${fileId} is missing`);
  return attachmentOf(file);
}

export const IMAGE_CARDS_BODY = [
  "Three moodboard picks for the launch page:",
  "",
  "```image-cards",
  JSON.stringify(
    [
      {
        url: "https://images.example.com/cards/sunset.jpg",
        title: "Warm sunset palette",
        source: "images.example.com",
        link: "https://images.example.com/boards/sunset",
      },
      { url: "https://images.example.com/cards/forest.jpg", title: "Forest greens", source: "images.example.com" },
      { url: "https://images.example.com/cards/harbour.webp", alt: "Harbour at dusk", source: "images.example.com" },
    ],
    null,
    1,
  ),
  "```",
  "",
  "I like the first one best.",
].join("\n");

const launchHistory: readonly SeedMessage[] = [
  {
    id: "msg_launch_1",
    by: "m_ada",
    minutesAgo: 200,
    body: [
      "## Launch plan",
      "Here is the plan for the **public beta**:",
      "",
      "1. Freeze features on *Monday*",
      "2. Beta build on Thursday, tracked in task_launchchecklist",
      "3. Public notes by Friday, see [the notes draft](https://docs.example.com/beta-notes)",
      "",
      "Mocks and the plan are attached.",
    ].join("\n"),
    files: ["file_sidebar_mock", "file_render_test", "file_launch_plan"],
    reactions: [
      { emoji: "👍", memberId: "m_ben" },
      { emoji: "👍", memberId: "m_chen" },
      { emoji: "🎉", memberId: "m_quill" },
    ],
    pinnedBy: "m_ada",
  },
  { id: "msg_launch_2", by: "m_ben", minutesAgo: 190, body: "Can we move the freeze to Tuesday?", replyTo: "msg_launch_1" },
  { id: "msg_launch_3", by: "m_ada", minutesAgo: 188, body: "Tuesday works, @ben.", replyTo: "msg_launch_1" },
  {
    id: "msg_launch_4",
    by: "m_ben",
    minutesAgo: 150,
    body: "Looks good @ada! @scout, can you collect a few pictures for the landing page?",
    reactions: [{ emoji: "👀", memberId: "m_scout" }],
  },
  { id: "msg_launch_5", by: "m_scout", minutesAgo: 140, body: IMAGE_CARDS_BODY },
  {
    id: "msg_launch_6",
    by: "m_chen",
    minutesAgo: 90,
    body: "The changelog, last night's server log and the landing page draft:",
    files: ["file_changelog", "file_server_log", "file_landing"],
  },
  {
    id: "msg_launch_7",
    by: "m_quill",
    minutesAgo: 60,
    body: "Demo clip, the notification chime and the brand assets for the launch video.",
    files: ["file_demo_clip", "file_chime", "file_brand_assets"],
    reactions: [{ emoji: "🔥", memberId: "m_ada" }],
  },
  {
    id: "msg_launch_8",
    by: "m_ada",
    minutesAgo: 30,
    body: [
      "Before tagging, run:",
      "",
      "```sh",
      "make test && make package",
      "```",
      "",
      "> No deploys on Friday.",
      "",
      "@everyone please review by Thursday. @quill, the beta notes are yours.",
    ].join("\n"),
  },
];
