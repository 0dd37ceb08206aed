import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { ClientDepsProvider, type StatusFields } from "../state/index.ts";
import { deferred, FakeApi } from "../state/testing/fakeApi.ts";
import { flushRenders } from "../state/testing/renderState.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { conversation, me } from "../state/testing/fixtures.ts";
import { Sidebar } from "./Sidebar.tsx";

function Location() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

const conversations = [
  conversation("c_general", { name: "general", unreadCount: 3 }),
  conversation("c_design", { name: "design", unreadCount: 4, unreadMentions: 1 }),
  conversation("c_old", { name: "old", archived: true, unreadCount: 2 }),
  conversation("d_ada", { kind: "dm", name: "Ada", memberIds: ["m_me", "m_ada"], unreadCount: 2 }),
];

function setup(path: string, api = new FakeApi(), status: StatusFields = {}) {
  api
    .handle("GET", "/me", () => me({ user: { id: "u_me", handle: "me", name: "Me Myself", ...status } }))
    .handle("GET", "/conversations", () => ({ conversations }))
    .handle("GET", "/members", () => ({
      humans: [
        { memberId: "m_me", name: "Me Myself", kind: "user" },
        { memberId: "m_ada", name: "Ada", kind: "user" },
      ],
      agents: [{ memberId: "m_scout", name: "Scout", kind: "agent" }],
    }))
    .handle("GET", "/needs-you", () => ({ counts: { total: 3 } }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ClientDepsProvider value={{ api, bus: new FakeBus() }}>
        <MemoryRouter initialEntries={[path]}>
          <Sidebar />
          <Location />
        </MemoryRouter>
      </ClientDepsProvider>
    </QueryClientProvider>,
  );
  return api;
}

const item = (name: string) => screen.getByText(name, { selector: ".sb-name" }).closest(".sb-item");

describe("Sidebar", () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });

  it("lists channels with their badges, hiding the open one's, and direct messages in the mention style", async () => {
    setup("/c/c_general");
    await screen.findByText("design");
    expect(item("general")?.className).toBe("sb-item active");
    expect(item("general")?.querySelector(".sb-badge")).toBeNull();
    expect(item("design")?.className).toBe("sb-item unread");
    expect(item("design")?.querySelector(".sb-badge")?.className).toBe("sb-badge mention");
    expect(screen.queryByText("old")).toBeNull();

    await screen.findByText("Scout");
    expect(item("Me Myself")?.querySelector(".sb-suffix")?.textContent).toBe("you");
    expect(item("Ada")?.querySelector(".sb-badge.mention")?.textContent).toBe("2");
    expect(item("Scout")?.querySelector(".sb-suffix")?.textContent).toBe("agent");
    await waitFor(() => expect(item("Needs you")?.querySelector(".sb-badge")?.textContent).toBe("3"));
  });

  it("creates a channel from the quick field with a cleaned name and opens it", async () => {
    const api = setup("/c/c_general").handle("POST", "/conversations", () => ({ id: "c_new", name: "team-chat-" }));
    fireEvent.click(await screen.findByTitle("Create channel"));
    const field = screen.getByPlaceholderText("channel-name");
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "Team Chat!" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(screen.getByTestId("path").textContent).toBe("/c/c_new"));
    expect(api.callsTo("POST", "/conversations").map((call) => call.body)).toEqual([{ kind: "channel", name: "team-chat-" }]);
    expect(screen.queryByPlaceholderText("channel-name")).toBeNull();
  });

  it("a fast double Enter creates one channel; after a refusal Enter tries again", async () => {
    const reply = deferred<unknown>();
    const api = setup("/board").handle("POST", "/conversations", () => reply.promise);
    vi.spyOn(window, "alert").mockImplementation(() => undefined);
    fireEvent.click(await screen.findByTitle("Create channel"));
    const field = screen.getByPlaceholderText("channel-name");
    fireEvent.change(field, { target: { value: "launch" } });
    fireEvent.keyDown(field, { key: "Enter" });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(api.callsTo("POST", "/conversations")).toHaveLength(1);
    reply.reject(new ApiError(409, { error: "name_taken" }));
    await flushRenders();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(api.callsTo("POST", "/conversations")).toHaveLength(2);
  });

  it.each([
    ["while composing", { isComposing: true }],
    ["with WebKit's commit key code", { keyCode: 229 }],
  ])("creates no channel on an Enter that an input method takes (%s)", async (_case, composing) => {
    const api = setup("/board").handle("POST", "/conversations", () => ({ id: "c_new" }));
    fireEvent.click(await screen.findByTitle("Create channel"));
    const field = screen.getByPlaceholderText("channel-name");
    fireEvent.change(field, { target: { value: "launch" } });
    fireEvent.keyDown(field, { key: "Enter", ...composing });
    await flushRenders();
    expect(api.callsTo("POST", "/conversations")).toEqual([]);
  });

  it("says so and keeps the field and its text when the server refuses, and closes it on Escape", async () => {
    setup("/board").handle("POST", "/conversations", () => {
      throw new ApiError(409, { error: "name_taken" });
    });
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    fireEvent.click(await screen.findByTitle("Create channel"));
    const field = screen.getByPlaceholderText("channel-name");
    fireEvent.change(field, { target: { value: "general" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Create failed: name_taken"));
    expect(screen.getByPlaceholderText<HTMLInputElement>("channel-name").value).toBe("general");
    expect(screen.getByTestId("path").textContent).toBe("/board");
    fireEvent.keyDown(field, { key: "Escape" });
    expect(screen.queryByPlaceholderText("channel-name")).toBeNull();
  });

  it("shows the extra links behind Show more", async () => {
    setup("/skills/abc");
    fireEvent.click(await screen.findByRole("button", { name: "Show more" }));
    expect(item("Skills")?.className).toBe("sb-item active");
    expect(screen.getByRole("button", { name: "Show less" }).getAttribute("aria-expanded")).toBe("true");
  });

  it("drops my own status emoji once the status expires, without anything else changing", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const expiresAt = new Date(Date.now() + 60_000).toISOString();
      setup("/board", new FakeApi(), { statusEmoji: "🌴", statusText: "On leave", statusExpiresAt: expiresAt });
      await waitFor(() => expect(item("Me Myself")?.querySelector(".status-emoji")?.textContent).toBe("🌴"));
      await act(() => vi.advanceTimersByTimeAsync(60_100));
      expect(item("Me Myself")?.querySelector(".status-emoji")).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});
