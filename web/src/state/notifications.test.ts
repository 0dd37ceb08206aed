// @vitest-environment jsdom
import { QueryClient } from "@tanstack/react-query";
import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import {
  useMarkAllNotificationsRead,
  useMarkConversationNotificationsRead,
  useMarkNotificationsRead,
  useNotifications,
} from "./notificationHooks.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { notificationListener } from "./notificationFeed.ts";
import { notificationQueries } from "./notificationQueries.ts";
import type { NotificationList } from "./serverRecords.ts";
import { deferred } from "./testing/fakeApi.ts";
import { stateFixture } from "./testing/renderState.ts";

const NOW = Date.UTC(2026, 2, 1, 12);
const NOW_ISO = new Date(NOW).toISOString();
const EARLIER = "2026-02-01T00:00:00.000Z";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** n1 (c1, unread), n2 (c2, unread), n3 (c1, read earlier): newest first. */
const serverList = (): NotificationList => ({
  notifications: [
    { id: "n1", conversationId: "c1", readAt: null },
    { id: "n2", conversationId: "c2", readAt: null },
    { id: "n3", conversationId: "c1", readAt: EARLIER },
  ],
  hasMore: true,
  nextBefore: "n3",
});

/** The list shown, with `useActions` rendered beside it. */
async function bellFixture<T>(useActions: () => T = () => undefined as T) {
  const fixture = stateFixture();
  let served = serverList();
  fixture.api.handle("GET", "/notifications", () => served);
  const view = fixture.render(() => ({ list: useNotifications(), actions: useActions() }));
  await waitFor(() => expect(view.result.current.list.isSuccess).toBe(true));
  const cached = () => fixture.client.getQueryData<NotificationList>(notificationQueries.list().queryKey);
  const readAt = () => Object.fromEntries((cached()?.notifications ?? []).map((n) => [n.id, n.readAt ?? null]));
  const fetches = () => fixture.api.callsTo("GET", "/notifications").length;
  return { ...fixture, view, cached, readAt, fetches, serve: (list: NotificationList) => (served = list) };
}

describe("live notifications", () => {
  it("puts a new notification first, once", async () => {
    const fixture = await bellFixture();
    await fixture.live({ type: "notification.new", notification: { id: "n4", readAt: null } });
    await fixture.live({ type: "notification.new", notification: { id: "n4", readAt: null } });
    expect(fixture.cached()?.notifications.map((n) => n.id)).toEqual(["n4", "n1", "n2", "n3"]);
    expect(fixture.cached()).toMatchObject({ hasMore: true, nextBefore: "n3" });
    expect(fixture.fetches()).toBe(1);
  });

  it("starts a one-item list when none is cached", () => {
    const client = new QueryClient();
    notificationListener(client)({ type: "notification.new", notification: { id: "n4" } });
    expect(client.getQueryData(notificationQueries.list().queryKey)).toEqual({
      notifications: [{ id: "n4" }],
      hasMore: false,
      nextBefore: null,
    });
  });

  it.each([
    ["one id marks that one", "n2", { n1: null, n2: NOW_ISO, n3: EARLIER }],
    ["an id already read keeps its time", "n3", { n1: null, n2: null, n3: EARLIER }],
    ["null marks every unread one at the same instant", null, { n1: NOW_ISO, n2: NOW_ISO, n3: EARLIER }],
  ])("a read mark: %s", async (_name, notificationId, expected) => {
    const fixture = await bellFixture();
    await fixture.live({ type: "notification.read", notificationId });
    expect(fixture.readAt()).toEqual(expected);
    expect(fixture.fetches()).toBe(1);
  });
});

describe("marking a group read", () => {
  it("shows the group read at once, posts each in parallel, ignores a failure and then refetches", async () => {
    const fixture = await bellFixture(() => useMarkNotificationsRead());
    const first = deferred<undefined>();
    fixture.api
      .handle("POST", "/notifications/n1/read", () => first.promise)
      .handle("POST", "/notifications/n3/read", () => {
        throw new ApiError(500, {});
      });
    fixture.serve({ ...serverList(), notifications: [{ id: "n1", readAt: "2026-03-01T12:00:05.000Z" }] });

    let done!: Promise<void>;
    act(() => {
      done = fixture.view.result.current.actions.mutateAsync(["n1", "n3"]);
    });
    await waitFor(() => expect(fixture.api.calls.filter((call) => call.method === "POST")).toHaveLength(2));
    expect(fixture.readAt()).toEqual({ n1: NOW_ISO, n2: null, n3: EARLIER });
    expect(fixture.fetches()).toBe(1);

    first.resolve(undefined);
    await act(() => done);
    await waitFor(() => expect(fixture.readAt()).toEqual({ n1: "2026-03-01T12:00:05.000Z" }));
  });

  it("keeps its marks when a list fetched before them arrives later", async () => {
    const fixture = await bellFixture(() => useMarkNotificationsRead());
    const stale = deferred<NotificationList>();
    const posted = deferred<undefined>();
    fixture.api.handle("GET", "/notifications", () => stale.promise).handle("POST", "/notifications/n1/read", () => posted.promise);
    void fixture.client.refetchQueries({ queryKey: notificationQueries.list().queryKey });

    act(() => fixture.view.result.current.actions.mutate(["n1"]));
    await waitFor(() => expect(fixture.api.callsTo("POST", "/notifications/n1/read")).toHaveLength(1));
    stale.resolve(serverList());
    await act(() => stale.promise);
    expect(fixture.readAt()["n1"]).toBe(NOW_ISO);
  });
});

describe("marking everything read", () => {
  it("posts once, then refetches the notifications and the conversation list", async () => {
    const fixture = await bellFixture(() => useMarkAllNotificationsRead());
    fixture.api.handle("POST", "/notifications/read-all", () => undefined);
    fixture.client.setQueryData(conversationQueries.list().queryKey, []);

    await act(() => fixture.view.result.current.actions.mutateAsync());

    expect(fixture.api.callsTo("POST", "/notifications/read-all")).toEqual([expect.objectContaining({ body: undefined })]);
    await waitFor(() => expect(fixture.fetches()).toBe(2));
    expect(fixture.client.getQueryState(conversationQueries.list().queryKey)?.isInvalidated).toBe(true);
  });
});

describe("marking a conversation's notifications read", () => {
  it("shows that conversation's unread ones read at once, posts its id, then refetches", async () => {
    const fixture = await bellFixture(() => useMarkConversationNotificationsRead());
    const reply = deferred<undefined>();
    fixture.api.handle("POST", "/notifications/read-by-conversation", () => reply.promise);

    let done!: Promise<unknown>;
    act(() => {
      done = fixture.view.result.current.actions.mutateAsync("c1");
    });
    await waitFor(() => expect(fixture.readAt()).toEqual({ n1: NOW_ISO, n2: null, n3: EARLIER }));
    expect(fixture.api.callsTo("POST", "/notifications/read-by-conversation").map((call) => call.body)).toEqual([{ conversationId: "c1" }]);
    expect(fixture.fetches()).toBe(1);

    reply.resolve(undefined);
    await act(() => done);
    await waitFor(() => expect(fixture.fetches()).toBe(2));
  });

  it("does not refetch when the post fails", async () => {
    const fixture = await bellFixture(() => useMarkConversationNotificationsRead());
    fixture.api.handle("POST", "/notifications/read-by-conversation", () => {
      throw new ApiError(500, {});
    });
    await act(() => fixture.view.result.current.actions.mutateAsync("c2").catch(() => undefined));
    expect(fixture.readAt()["n2"]).toBe(NOW_ISO);
    expect(fixture.fetches()).toBe(1);
  });
});
