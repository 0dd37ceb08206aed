// @vitest-environment jsdom
import { cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useConversations } from "./conversationHooks.ts";
import { conversation, message } from "./testing/fixtures.ts";
import { useNotifications } from "./notificationHooks.ts";
import { deferred } from "./testing/fakeApi.ts";
import { settleInAct, stateFixture } from "./testing/renderState.ts";
import type { NotificationList } from "./serverRecords.ts";
import type { Conversation } from "./types.ts";
import { useTask, useTasks } from "./workHooks.ts";

afterEach(cleanup);

const before = { id: "t1", title: "Draft the notes" };
const after = { id: "t1", title: "Draft the public notes" };

const conversationList = (unreadCount: number) => ({ conversations: [conversation("c1", { unreadCount })] });
const unreadCount = (data: unknown) => (data as Conversation[] | undefined)?.[0]?.unreadCount;
const notificationList = (...ids: string[]) => ({
  notifications: ids.map((id) => ({ id, readAt: null })),
  hasMore: false,
  nextBefore: null,
});
const notificationIds = (data: unknown) => (data as NotificationList | undefined)?.notifications.map((n) => n.id).join(",");

interface Case {
  name: string;
  path: string;
  /** The server's answer to the fetch, before the change and after it. */
  answers: { before: object; after: object };
  event: object;
  useView: () => { data: unknown };
  read: (data: unknown) => unknown;
  expected: unknown;
}

describe("a change announced while the first fetch runs", () => {
  // The server answered the first fetch before the change; the event came while it ran.
  it.each<Case>([
    {
      name: "a task's detail, refetched for the change",
      path: "/tasks/t1",
      answers: { before: { task: before, subtasks: [], comments: [] }, after: { task: after, subtasks: [], comments: [] } },
      event: { type: "task.updated", taskId: "t1" },
      useView: () => useTask("t1"),
      read: (data: unknown) => (data as { task: { title: string } } | undefined)?.task.title,
      expected: after.title,
    },
    {
      name: "the task list, where the change is folded in",
      path: "/tasks",
      answers: { before: { tasks: [before] }, after: { tasks: [after] } },
      event: { type: "task.updated", taskId: "t1", task: after },
      useView: () => useTasks(),
      read: (data: unknown) => (data as { tasks: { title: string }[] } | undefined)?.tasks[0]?.title,
      expected: after.title,
    },
    {
      name: "the conversation list, where a new message is counted",
      path: "/conversations",
      answers: { before: conversationList(0), after: conversationList(1) },
      event: { type: "message.new", conversationId: "c1", message: message(1) },
      useView: () => useConversations(),
      read: unreadCount,
      expected: 1,
    },
    {
      name: "the conversation list, where a read elsewhere clears the counters",
      path: "/conversations",
      answers: { before: conversationList(2), after: conversationList(0) },
      event: { type: "conversation.read", conversationId: "c1", memberId: "m_me", lastReadAt: null, unread: false },
      useView: () => useConversations(),
      read: unreadCount,
      expected: 0,
    },
    {
      name: "the notification list, where a new notification is put first",
      path: "/notifications",
      answers: { before: notificationList("n1"), after: notificationList("n2", "n1") },
      event: { type: "notification.new", notification: { id: "n2", readAt: null } },
      useView: () => useNotifications(),
      read: notificationIds,
      expected: "n2,n1",
    },
  ])("$name ends with the copy after the change", async ({ path, answers, event, useView, read, expected }) => {
    const fixture = stateFixture();
    const first = deferred<unknown>();
    fixture.api.handle("GET", path, () => (fixture.api.callsTo("GET", path).length === 1 ? first.promise : answers.after));
    const rendered = fixture.render(useView);
    await waitFor(() => expect(fixture.api.callsTo("GET", path)).toHaveLength(1));

    await fixture.live(event);
    await settleInAct(() => first.resolve(answers.before));

    await waitFor(() => expect(read(rendered.result.current.data)).toBe(expected));
    expect(fixture.api.callsTo("GET", path)).toHaveLength(2);
  });
});
