import { isoAt } from "./clock.ts";
import type { Store } from "./store.ts";

export const SECOND_WORKSPACE_ID = "ws_lab";

const MINUTE = 60 * 1000;

// A second, smaller workspace that Ada and Ben also belong to, so the rail has somewhere to
// switch to; its texts are Korean.
export function seedSecondWorkspace(store: Store, now: number): void {
  store.workspaces.set(SECOND_WORKSPACE_ID, { id: SECOND_WORKSPACE_ID, name: "한빛 연구소" });
  const seats = [
    { memberId: "m_lab_ada", userId: "u_ada", role: "admin" as const },
    { memberId: "m_lab_ben", userId: "u_ben", role: "member" as const },
  ];
  for (const seat of seats) {
    store.members.set(seat.memberId, {
      memberId: seat.memberId,
      workspaceId: SECOND_WORKSPACE_ID,
      kind: "user",
      userId: seat.userId,
      agentId: null,
      role: seat.role,
    });
  }
  store.conversations.set("c_lab_notes", {
    id: "c_lab_notes",
    workspaceId: SECOND_WORKSPACE_ID,
    kind: "channel",
    name: "연구-노트",
    topic: "실험 기록",
    archived: false,
    members: seats.map(({ memberId, role }) => ({ memberId, role })),
  });
  const history = [
    { id: "msg_lab_1", by: "m_lab_ben", minutesAgo: 30, body: "오늘 실험 결과를 정리해서 올렸어요." },
    { id: "msg_lab_2", by: "m_lab_ada", minutesAgo: 20, body: "고마워요! 내일 회의에서 같이 봐요." },
  ];
  for (const entry of history) {
    store.addMessage({
      id: entry.id,
      conversationId: "c_lab_notes",
      memberId: entry.by,
      parentId: null,
      bodyMd: entry.body,
      attachmentsJson: [],
      mentions: [],
      ts: isoAt(now - entry.minutesAgo * MINUTE),
      reactions: [],
      replyCount: 0,
      seq: store.lastSeq("c_lab_notes") + 1,
      editedAt: null,
      deletedAt: null,
      pinnedAt: null,
      pinnedBy: null,
    });
  }
}
