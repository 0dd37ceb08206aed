import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import type { Clock } from "../state/clock.ts";
import { ClientDepsProvider, type NotificationRecord } from "../state/index.ts";
import { failingOnce, FakeApi } from "../state/testing/fakeApi.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { ManualClock } from "../state/testing/manualClock.ts";
import { NotificationBell } from "./NotificationBell.tsx";

function Location() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

const note = (id: string, fields: Partial<NotificationRecord>): NotificationRecord => ({
  id,
  kind: "mention",
  title: `title ${id}`,
  body: `body ${id}`,
  link: null,
  conversationId: null,
  taskId: null,
  readAt: null,
  createdAt: new Date().toISOString(),
  ...fields,
});

function setup(
  notifications: NotificationRecord[],
  list = () => ({ notifications, hasMore: false, nextBefore: null }) as unknown,
  clock?: Clock,
) {
  const api = new FakeApi()
    .handle("GET", "/notifications", list)
    .handle("POST", "/notifications/read-by-conversation", () => undefined)
    .handle("POST", "/notifications/t1/read", () => undefined)
    .handle("POST", "/notifications/read-all", () => undefined)
    .handle("GET", "/conversations", () => ({ conversations: [] }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ClientDepsProvider value={{ api, bus: new FakeBus(), ...(clock === undefined ? {} : { clock }) }}>
        <MemoryRouter initialEntries={["/board"]}>
          <NotificationBell />
          <Location />
        </MemoryRouter>
      </ClientDepsProvider>
    </QueryClientProvider>,
  );
  return api;
}

const openDrawer = async () => fireEvent.click(await screen.findByRole("button", { name: "Notifications" }));

describe("NotificationBell", () => {
  afterEach(cleanup);

  it("a failed list says so with Retry instead of saying all is caught up", async () => {
    setup(
      [],
      failingOnce(() => ({ notifications: [note("a", { title: "Ben mentioned you" })], hasMore: false, nextBefore: null })),
    );
    await openDrawer();
    expect((await screen.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByText("You're all caught up.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Ben mentioned you")).toBeTruthy();
  });

  it("counts unread groups, gathers a conversation's notifications and follows its link after marking it read", async () => {
    const api = setup([
      note("a", { conversationId: "c_general", link: "/c/c_general", title: "Ben mentioned you" }),
      note("b", { conversationId: "c_general", link: "/c/c_general" }),
      note("t1", {
        kind: "task_assigned",
        taskId: "task_1",
        readAt: "2026-03-01T10:00:00Z",
        createdAt: "2026-03-01T09:00:00Z",
      }),
    ]);
    await waitFor(() => expect(document.querySelector(".notif-badge")?.textContent).toBe("1"));
    await openDrawer();
    const items = document.querySelectorAll(".notif-item");
    expect([...items].map((item) => item.className)).toEqual(["notif-item unread", "notif-item"]);
    expect(items[0]?.querySelector(".notif-count-pill")?.textContent).toBe("2");
    expect(screen.getByRole("button", { name: /Mark all read/ })).toBeTruthy();

    fireEvent.click(items[0]!);
    expect(screen.getByTestId("path").textContent).toBe("/c/c_general");
    await waitFor(() =>
      expect(api.callsTo("POST", "/notifications/read-by-conversation").map((call) => call.body)).toEqual([
        { conversationId: "c_general" },
      ]),
    );
    expect(document.querySelector(".qd-notif-drawer")).toBeNull();
  });

  it("shows an address outside the application as text and does not follow it", async () => {
    setup([note("t1", { taskId: "task_1", link: "https://evil.example/phish" })]);
    await openDrawer();
    expect(screen.getByText("https://evil.example/phish").className).toBe("notif-item-link");
    fireEvent.click(document.querySelector(".notif-item")!);
    expect(screen.getByTestId("path").textContent).toBe("/board");
  });

  it("ages an entry while the drawer stays open, past the minute", async () => {
    const start = Date.parse("2026-03-01T10:00:00Z");
    const clock = new ManualClock(start);
    const created = new Date(start - 55_000).toISOString();
    setup([note("t1", { createdAt: created })], undefined, clock.clock);
    await openDrawer();
    const age = await screen.findByText("just now");
    expect(age.className).toBe("notif-item-time");
    clock.advance(10_000);
    expect(age.textContent).toBe("1m");
  });

  it("says when there is nothing, without a badge or the mark-all button", async () => {
    setup([]);
    await openDrawer();
    expect(await screen.findByText("You're all caught up.")).toBeTruthy();
    expect(document.querySelector(".notif-badge")).toBeNull();
    expect(screen.queryByRole("button", { name: /Mark all read/ })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Close notifications" }));
    expect(document.querySelector(".qd-notif-drawer")).toBeNull();
  });
});
