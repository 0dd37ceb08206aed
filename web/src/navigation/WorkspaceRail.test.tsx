import { QueryClient, QueryClientProvider, useQuery } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { ClientDepsProvider, messagesKey, useConversations, type Me } from "../state/index.ts";
import { FakeApi } from "../state/testing/fakeApi.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { conversation, me } from "../state/testing/fixtures.ts";
import { IndexRedirect } from "./IndexRedirect.tsx";
import { WorkspaceRail } from "./WorkspaceRail.tsx";

const ada: Me = me({
  user: { id: "u_ada", handle: "ada" },
  workspaceId: "ws_demo",
  workspaces: [
    { id: "ws_demo", name: "Demo team", role: "admin" },
    { id: "ws_lab", name: "한빛 연구소", role: "admin" },
  ],
});

function Location() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

/** A cached message page, which must survive the switch, and the list the sidebar keeps. */
function CachedLists({ api }: { api: FakeApi }) {
  useQuery({ queryKey: messagesKey("c_old", null), queryFn: () => api.get("/conversations/c_old/messages") });
  useConversations();
  return null;
}

function setup(api: FakeApi) {
  let workspace = "ws_demo";
  api
    // The new workspace's list takes a while, as a real request does.
    .handle("GET", "/conversations", () =>
      workspace === "ws_demo"
        ? { conversations: [conversation("c_old")] }
        : new Promise((resolve) => setTimeout(() => resolve({ conversations: [conversation("c_new")] }), 30)),
    )
    .handle("GET", "/conversations/c_old/messages", () => ({ messages: [], hasMore: false }))
    .handle("POST", "/workspaces/ws_lab/switch", () => {
      workspace = "ws_lab";
    });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } });
  render(
    <QueryClientProvider client={client}>
      <ClientDepsProvider value={{ api, bus: new FakeBus() }}>
        <MemoryRouter initialEntries={["/c/c_old"]}>
          <WorkspaceRail me={ada} />
          <CachedLists api={api} />
          <Routes>
            <Route index element={<IndexRedirect />} />
            <Route path="/c/:id" element={null} />
          </Routes>
          <Location />
        </MemoryRouter>
      </ClientDepsProvider>
    </QueryClientProvider>,
  );
}

describe("WorkspaceRail", () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });

  it("shows one chip per workspace with the current one active", () => {
    setup(new FakeApi());
    const chips = document.querySelectorAll(".ws-chip");
    expect([...chips].map((chip) => [chip.className, chip.textContent, chip.getAttribute("title")])).toEqual([
      ["ws-chip active", "D", "Demo team (@ada)"],
      ["ws-chip", "한", "한빛 연구소 (@ada)"],
    ]);
  });

  it("switches: refetches everything but the message pages, then the index opens a channel of the new workspace", async () => {
    const api = new FakeApi();
    setup(api);
    await waitFor(() => expect(api.callsTo("GET", "/conversations")).toHaveLength(1));
    fireEvent.click(screen.getByRole("button", { name: "Demo team (@ada)" }));
    fireEvent.click(screen.getByRole("button", { name: "한빛 연구소 (@ada)" }));
    await waitFor(() => expect(screen.getByTestId("path").textContent).toBe("/c/c_new"));
    expect(api.callsTo("POST", "/workspaces/ws_demo/switch")).toHaveLength(0);
    expect(api.callsTo("GET", "/conversations/c_old/messages")).toHaveLength(1);
  });

  it("says so and stays put when the switch fails", async () => {
    const api = new FakeApi();
    setup(api);
    api.handle("POST", "/workspaces/ws_lab/switch", () => {
      throw new ApiError(403, { error: "not_a_member" });
    });
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    fireEvent.click(screen.getByRole("button", { name: "한빛 연구소 (@ada)" }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Switch failed: not_a_member"));
    expect(screen.getByTestId("path").textContent).toBe("/c/c_old");
  });

  it("creates a workspace from the dialog, and keeps the dialog with the error's sentence when refused", async () => {
    let refuse = true;
    const api = new FakeApi().handle("POST", "/workspaces", () => {
      if (refuse) throw new ApiError(400, { error: "validation" });
      return { id: "ws_new", name: "Side Project" };
    });
    setup(api);
    fireEvent.click(screen.getByTitle("Create a new workspace"));
    const create = screen.getByRole("button", { name: "Create workspace" });
    expect((create as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Side Project"), { target: { value: "  Side Project " } });
    fireEvent.click(create);
    await screen.findByText("Some fields are missing or invalid.");
    expect(api.callsTo("POST", "/workspaces").map((call) => call.body)).toEqual([{ name: "Side Project" }]);

    refuse = false;
    fireEvent.click(screen.getByRole("button", { name: "Create workspace" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });
});
