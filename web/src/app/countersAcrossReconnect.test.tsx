import { onlineManager, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { pageWakeUps } from "../live/busDeps.ts";
import { resyncListener } from "../live/busEvents.ts";
import { FakeSocketFactory, type FakeWebSocket } from "../live/testing/fakeWebSocket.ts";
import { createTestBus, hello } from "../live/testing/testBus.ts";
import { FakeBridge } from "../shell/testing/fakeBridge.ts";
import { createShellStore } from "../shell/shellStore.ts";
import { useShellIntegration } from "../shell/useShellIntegration.ts";
import { ClientDepsProvider } from "../state/clientDeps.ts";
import { useConversations } from "../state/conversationHooks.ts";
import { conversationQueries } from "../state/conversationQueries.ts";
import { resyncCaches } from "../state/newestPage.ts";
import { sessionQueries } from "../state/sessionQueries.ts";
import { FakeApi } from "../state/testing/fakeApi.ts";
import { conversation, me, message, MY_MEMBER_ID } from "../state/testing/fixtures.ts";
import { createUiStore } from "../state/uiStore.ts";
import { createQueryClient } from "./queryClient.ts";

const DM = "d_ada";

/**
 * The chat server as the page meets it: the conversation list with Ada's direct conversation and
 * the live channel's event log, which a socket that comes back with a cursor is resumed from, or,
 * once the server has forgotten the log, told to resync.
 */
function chatServer(api: FakeApi) {
  const log: { cursor: string; event: object }[] = [];
  let unread = 0;
  let keepsLog = true;
  const head = () => log.at(-1)?.cursor ?? "1-0";
  api.handle("GET", "/conversations", () => ({
    conversations: [conversation(DM, { kind: "dm", name: null, unreadCount: unread, memberIds: [MY_MEMBER_ID, "m_ada"] })],
  }));
  return {
    /** Ada writes to the signed-in member; the event waits in the log for the next socket. */
    post(seq: number) {
      unread += 1;
      log.push({ cursor: `1-${seq}`, event: { type: "message.new", conversationId: DM, message: message(seq, { conversationId: DM }) } });
    },
    forgetLog() {
      keepsLog = false;
    },
    greet(socket: FakeWebSocket) {
      const cursor = new URL(socket.url).searchParams.get("cursor");
      socket.open();
      socket.receive(hello(head()));
      if (cursor === null) return;
      if (!keepsLog) {
        socket.receive({ type: "resume.resync", reason: "cursor_too_old", cursor: head() });
        return;
      }
      const missed = log.slice(log.findIndex((entry) => entry.cursor === cursor) + 1);
      for (const { cursor: at, event } of missed) socket.receive({ ...event, _c: at });
      socket.receive({ type: "resume.ok", replayed: missed.length, cursor: head() });
    },
  };
}

/**
 * The page's cache, live channel, conversation list, resync and shell integration, on a fake
 * network: while it is down every socket fails as it opens, and the browser is told through its
 * "offline" and "online" events, which the cache and the live channel both hear.
 */
function page() {
  const api = new FakeApi();
  const server = chatServer(api);
  const sockets = new FakeSocketFactory();
  let networkUp = true;
  const { bus, eventTypes } = createTestBus({
    onOnline: pageWakeUps,
    createSocket: (url) => {
      const socket = sockets.create(url);
      // A socket opens, or fails, a moment after it was made.
      setTimeout(() => (networkUp ? server.greet(socket) : socket.serverClose(1006)), 0);
      return socket;
    },
  });
  const client = createQueryClient();
  client.setQueryData(sessionQueries.me().queryKey, me());
  const removeResync = bus.on(resyncListener(() => void resyncCaches(client, api.get)));
  onTestFinished(() => {
    removeResync();
    bus.disconnect();
    // The cache's network state is one for the page, shared by every test.
    onlineManager.setOnline(true);
  });
  const bridge = new FakeBridge();
  const deps = { api, bus };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ClientDepsProvider value={deps}>
        <MemoryRouter>{children}</MemoryRouter>
      </ClientDepsProvider>
    </QueryClientProvider>
  );
  const view = renderHook(
    () => {
      useShellIntegration(me(), {
        bridge,
        refresher: { start: () => undefined, stop: () => undefined },
        mode: "cookie",
        hasFocus: () => false,
        shell: createShellStore(),
        ui: createUiStore(),
      });
      return useConversations();
    },
    { wrapper },
  );
  const shownCount = () => view.result.current.data?.find((entry) => entry.id === DM)?.unreadCount;
  const cachedCount = () => client.getQueryData(conversationQueries.list().queryKey)?.find((entry) => entry.id === DM)?.unreadCount;
  return {
    server,
    bridge,
    shownCount,
    /** The live channel said `type` since the page started. */
    heard: (type: string) => eventTypes().includes(type),
    /** No fetch runs and the list shows what the cache holds. */
    settled: () => client.isFetching() === 0 && shownCount() === cachedCount(),
    start: () => bus.connect(),
    goOffline: () => {
      networkUp = false;
      window.dispatchEvent(new Event("offline"));
      sockets.latest.serverClose(1006);
    },
    goOnline: () => {
      networkUp = true;
      window.dispatchEvent(new Event("online"));
    },
  };
}

const passTime = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

// Below the live channel's 60 s silence watchdog, which would end the socket.
const LIMIT_MS = 30_000;

/** Runs the timers one after the other until `done` holds. */
async function runTimersUntil(done: () => boolean): Promise<void> {
  const end = Date.now() + LIMIT_MS;
  while (!done()) {
    if (Date.now() > end) throw new Error(`not done within ${LIMIT_MS} ms of the page's time`);
    await act(() => vi.advanceTimersToNextTimerAsync());
  }
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("unread counts across a lost network", () => {
  it.each([
    ["the live channel resumes and replays the message", () => undefined],
    ["the server cannot resume and the page resyncs", (server: ReturnType<typeof chatServer>) => server.forgetLog()],
  ])("count the message once when %s: in the list and in the dock and tray badge", async (_name, meanwhile) => {
    const { server, bridge, shownCount, heard, settled, start, goOffline, goOnline } = page();
    start();
    await runTimersUntil(() => heard("hello") && settled());
    expect(shownCount()).toBe(0);

    goOffline();
    server.post(4);
    meanwhile(server);
    await passTime(16_000);
    goOnline();
    await runTimersUntil(() => (heard("bus.resumed") || heard("bus.resynced")) && settled());

    expect(shownCount()).toBe(1);
    expect(bridge.argsOf("badge_set")).toEqual([{ count: 0 }, { count: 1 }]);
  });
});
