import type { Clock } from "./clock.ts";
import { isoAt } from "./clock.ts";
import { mentionedMembers } from "./messaging.ts";
import { hashPassword } from "./passwords.ts";
import type { AgentRecord, ConversationRecord, MemberRecord } from "./records.ts";
import { filePath } from "./routes/files.ts";
import type { Store } from "./store.ts";
import { seedSecondWorkspace } from "./seedNavigation.ts";
import { seedLaunchChannel } from "./seedConversations.ts";
import { seedOversight } from "./seedOversight.ts";
import { seedPlatform } from "./seedPlatform.ts";
import { seedWork } from "./seedWork.ts";

// The demo workspace. Every person signs in with DEMO_PASSWORD (a local stand-in only).
export const DEMO_PASSWORD = "demo-password";
export const DEMO_WORKSPACE_ID = "ws_demo";

export const demoPeople = [
  {
    id: "u_ada",
    memberId: "m_ada",
    email: "ada@example.com",
    name: "Ada Lovelace",
    handle: "ada",
    role: "admin",
    color: "violet",
  },
  {
    id: "u_ben",
    memberId: "m_ben",
    email: "ben@example.com",
    name: "Ben Okafor",
    handle: "ben",
    role: "member",
    color: "emerald",
  },
  {
    id: "u_chen",
    memberId: "m_chen",
    email: "chen@example.com",
    name: "Chen Wei",
    handle: "chen",
    role: "member",
    color: "amber",
  },
] as const;

const demoAgents: (Omit<AgentRecord, "workspaceId"> & { memberId: string })[] = [
  {
    id: "ag_scout",
    memberId: "m_scout",
    name: "Scout",
    handle: "scout",
    title: "Research agent",
    agentKind: "claude",
    adapter: "socket",
    model: "",
    status: "idle",
    brief: "Finds sources, reads them and reports back with links.",
    avatarColor: "sky",
  },
  {
    id: "ag_quill",
    memberId: "m_quill",
    name: "Quill",
    handle: "quill",
    title: "Writing agent",
    agentKind: "claude",
    adapter: "socket",
    model: "",
    status: "working",
    brief: "Drafts release notes and documentation from the team's threads.",
    avatarColor: "rose",
  },
];

const MINUTE = 60 * 1000;

export async function seedDemo(store: Store, clock: Clock): Promise<void> {
  const now = clock();
  store.workspaces.set(DEMO_WORKSPACE_ID, { id: DEMO_WORKSPACE_ID, name: "Demo team" });
  await Promise.all(
    demoPeople.map(async (person) => {
      const { salt, hash } = await hashPassword(DEMO_PASSWORD);
      store.users.set(person.id, {
        id: person.id,
        email: person.email,
        name: person.name,
        handle: person.handle,
        avatarColor: person.color,
        statusEmoji: null,
        statusText: null,
        statusExpiresAt: null,
        passwordSalt: salt,
        passwordHash: hash,
      });
    }),
  );
  for (const person of demoPeople) {
    addMember(store, { memberId: person.memberId, kind: "user", userId: person.id, agentId: null, role: person.role });
  }
  for (const { memberId, ...agent } of demoAgents) {
    store.agents.set(agent.id, { ...agent, workspaceId: DEMO_WORKSPACE_ID });
    addMember(store, { memberId, kind: "agent", userId: null, agentId: agent.id, role: "member" });
  }

  addConversation(store, "c_general", "channel", "general", "Anything and everything", ["m_ada", "m_ben", "m_chen", "m_scout", "m_quill"]);
  addConversation(store, "c_design", "channel", "design", "Screens, flows and critique", ["m_ada", "m_ben", "m_scout"]);
  addConversation(store, "c_release", "channel", "release", "Shipping the next version", ["m_ada", "m_chen", "m_quill"]);
  addConversation(store, "c_dm_ada_ben", "dm", "", "", ["m_ada", "m_ben"]);

  const notesId = "file_notes";
  store.files.set(notesId, {
    id: notesId,
    workspaceId: DEMO_WORKSPACE_ID,
    name: "kickoff-notes.txt",
    contentType: "text/plain",
    data: Buffer.from("Kick-off notes\n- scope the first release\n- pick a name for the beta\n"),
    url: filePath(notesId, "kickoff-notes.txt"),
  });
  const history: { id: string; in: string; by: string; minutesAgo: number; body: string; replyTo?: string }[] = [
    {
      id: "msg_general_1",
      in: "c_general",
      by: "m_ada",
      minutesAgo: 180,
      body: "Welcome to the demo team! Kick-off notes attached.",
    },
    {
      id: "msg_general_2",
      in: "c_general",
      by: "m_ben",
      minutesAgo: 170,
      body: "Thanks @ada. Where do we track the launch checklist?",
    },
    {
      id: "msg_general_3",
      in: "c_general",
      by: "m_scout",
      minutesAgo: 160,
      body: "I collected three competitor write-ups in #design.",
    },
    {
      id: "msg_general_4",
      in: "c_general",
      by: "m_chen",
      minutesAgo: 150,
      body: "On the board, under Release.",
      replyTo: "msg_general_1",
    },
    {
      id: "msg_general_5",
      in: "c_general",
      by: "m_quill",
      minutesAgo: 40,
      body: "Draft release notes are ready for review, @chen.",
    },
    {
      id: "msg_design_1",
      in: "c_design",
      by: "m_ben",
      minutesAgo: 120,
      body: "New sidebar mock is up. Feedback welcome.",
    },
    {
      id: "msg_design_2",
      in: "c_design",
      by: "m_scout",
      minutesAgo: 110,
      body: "Contrast on the unread badge looks low in the dark theme.",
    },
    {
      id: "msg_release_1",
      in: "c_release",
      by: "m_chen",
      minutesAgo: 90,
      body: "Cutting the beta branch on Thursday.",
    },
    {
      id: "msg_release_2",
      in: "c_release",
      by: "m_quill",
      minutesAgo: 80,
      body: "I will prepare the changelog from merged work.",
    },
    {
      id: "msg_dm_1",
      in: "c_dm_ada_ben",
      by: "m_ben",
      minutesAgo: 60,
      body: "Got a minute to look at the onboarding copy?",
    },
    { id: "msg_dm_2", in: "c_dm_ada_ben", by: "m_ada", minutesAgo: 55, body: "Sure, send it over." },
  ];
  for (const entry of history) {
    const first = entry.id === "msg_general_1";
    store.addMessage({
      id: entry.id,
      conversationId: entry.in,
      memberId: entry.by,
      parentId: entry.replyTo ?? null,
      bodyMd: entry.body,
      attachmentsJson: first ? [attachmentOf(store, notesId)] : [],
      mentions: mentionedMembers(store, DEMO_WORKSPACE_ID, entry.body),
      ts: isoAt(now - entry.minutesAgo * MINUTE),
      reactions: first ? [{ emoji: "🎉", memberId: "m_ben" }] : [],
      replyCount: history.filter((other) => other.replyTo === entry.id).length,
      seq: store.lastSeq(entry.in) + 1,
      editedAt: null,
      deletedAt: null,
      pinnedAt: null,
      pinnedBy: null,
    });
  }
  seedWork(store, DEMO_WORKSPACE_ID, now);
  seedOversight(store, DEMO_WORKSPACE_ID, now);
  seedPlatform(store, DEMO_WORKSPACE_ID, now);
  seedLaunchChannel(store, clock, DEMO_WORKSPACE_ID);
  seedSecondWorkspace(store, now);
}

function addMember(store: Store, member: Omit<MemberRecord, "workspaceId">): void {
  store.members.set(member.memberId, { ...member, workspaceId: DEMO_WORKSPACE_ID });
}

function addConversation(
  store: Store,
  id: string,
  kind: ConversationRecord["kind"],
  name: string,
  topic: string,
  memberIds: string[],
): void {
  const members = memberIds.map((memberId) => ({
    memberId,
    role: memberId === "m_ada" ? ("admin" as const) : ("member" as const),
  }));
  store.conversations.set(id, { id, workspaceId: DEMO_WORKSPACE_ID, kind, name, topic, archived: false, members });
}

function attachmentOf(store: Store, fileId: string) {
  const file = store.files.get(fileId);
  if (!file) throw new Error(`seed file ${fileId} is missing`);
  return { key: file.id, name: file.name, size: file.data.length, contentType: file.contentType, url: file.url };
}
