import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, useLocation } from "react-router";
import { notifySessionCleared } from "../api/index.ts";
import { translate } from "../i18n/index.ts";
import type { FileTokenRefresher } from "../api/fileTokenRefresher.ts";
import type { SessionBus, SessionIds } from "../live/followSession.ts";
import { ClientDepsProvider, sessionQueries, uiStore, type Me } from "../state/index.ts";
import { FakeApi } from "../state/testing/fakeApi.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { conversation, me } from "../state/testing/fixtures.ts";
import { flushRenders } from "../state/testing/renderState.ts";
import { AppRoutes } from "./AppRoutes.tsx";

vi.mock("../auth/index.ts", () => ({
  LoginPage: () => <p>sign-in screen</p>,
  NewTeamPage: () => <p>new-team screen</p>,
}));
// The automation screen stands for any screen whose rendering throws while `crash.on` is set;
// the frame's piece named by `crash.piece` throws likewise.
const { crash, crashing } = vi.hoisted(() => {
  const crash = { on: false, piece: "" };
  const crashing =
    <P extends object>(name: string, Piece: (props: P) => ReactNode) =>
    (props: P) => {
      if (crash.piece === name) throw new TypeError(`${name}: cannot read properties of undefined`);
      return Piece(props);
    };
  return { crash, crashing };
});
vi.mock("../navigation/index.ts", async (importOriginal) => {
  const real = await importOriginal<typeof import("../navigation/index.ts")>();
  return {
    ...real,
    SearchBox: crashing("search", real.SearchBox),
    NotificationBell: crashing("bell", real.NotificationBell),
    WorkspaceRail: crashing("rail", real.WorkspaceRail),
    Sidebar: crashing("sidebar", real.Sidebar),
  };
});
vi.mock("../people/index.ts", async (importOriginal) => {
  const real = await importOriginal<typeof import("../people/index.ts")>();
  return { ...real, ProfilePanel: crashing("profile", real.ProfilePanel) };
});
vi.mock("../messages/index.ts", async (importOriginal) => {
  const real = await importOriginal<typeof import("../messages/index.ts")>();
  return { ...real, FileViewer: crashing("viewer", real.FileViewer) };
});
vi.mock("../automation/index.ts", () => ({
  AutomationPage: () => {
    if (crash.on) throw new TypeError("Cannot read properties of undefined (reading 'toUpperCase')");
    return <p>automation screen</p>;
  },
}));
vi.mock("../signup/index.ts", () => ({
  SignupWizard: () => <p>sign-up screen</p>,
  InvitePage: () => <p>invitation screen</p>,
}));

afterEach(() => {
  cleanup();
  uiStore.getState().closeMobileDrawer();
  uiStore.getState().closeDetails();
  uiStore.getState().closeViewer();
  crash.on = false;
  crash.piece = "";
  vi.restoreAllMocks();
});

/** A file-token refresher whose first fetch the test settles. */
class FakeRefresher {
  private done = false;
  private readonly listeners = new Set<() => void>();
  readonly start = vi.fn();
  readonly stop = vi.fn();
  settled = () => this.done;
  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };
  settle() {
    this.done = true;
    for (const listener of this.listeners) listener();
  }
}

class FakeSession implements SessionBus {
  session: SessionIds | null = null;
  sessionRefused = false;
  readonly log: string[] = [];
  connect() {
    this.log.push("connect");
  }
  reconnect() {
    this.log.push("reconnect");
    this.sessionRefused = false;
  }
  disconnect() {
    this.log.push("disconnect");
    this.session = null;
  }
}

function Location() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

interface Setup {
  user?: Me | null | (() => Promise<Me | null>);
  open?: boolean | (() => Promise<{ open: boolean }>);
  mode?: "token" | "cookie";
  conversations?: ReturnType<typeof conversation>[];
  onSignOut?: () => Promise<void>;
}

function renderAt(path: string, setup: Setup = {}) {
  const api = new FakeApi();
  const { user = me(), open = true, mode = "cookie", conversations = [] } = setup;
  api.handle("GET", "/me", () => (typeof user === "function" ? user() : user));
  api.handle("GET", "/auth/registration-open", () => (typeof open === "function" ? open() : { open }));
  api.handle("GET", "/auth/config", () => ({ mode: "local" }));
  api.handle("GET", "/members", () => ({ humans: [{ memberId: "m_me", name: "Me" }], agents: [{ memberId: "a1", name: "Bot" }] }));
  api.handle("GET", "/conversations", () => ({ conversations }));
  const bus = new FakeBus();
  const session = new FakeSession();
  const refresher = new FakeRefresher();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const tokens = refresher as unknown as FileTokenRefresher;
  render(
    <QueryClientProvider client={client}>
      <ClientDepsProvider value={{ api, bus }}>
        <MemoryRouter initialEntries={[path]}>
          <AppRoutes
            session={session}
            fileTokenReady={{ refresher: tokens, mode }}
            shellIntegration={{ bridge: null, refresher, mode }}
            layout={{ onSignOut: setup.onSignOut ?? (async () => {}), now: () => Date.parse("2025-03-10T12:00:00Z") }}
          />
          <Location />
        </MemoryRouter>
      </ClientDepsProvider>
    </QueryClientProvider>,
  );
  return { api, bus, session, refresher, client, path: () => screen.getByTestId("path").textContent };
}

describe("AppRoutes", () => {
  it.each([
    ["signed out on a screen, registration open", "/board", { user: null, open: true }, "/signup"],
    ["signed out on a screen, registration closed", "/board", { user: null, open: false }, "/login"],
    ["signed out on sign-up, registration closed", "/signup", { user: null, open: false }, "/login"],
    ["signed in on sign-in", "/login", {}, "/"],
    ["signed in without a workspace on settings", "/settings", { user: me({ workspaceId: null }) }, "/new-team"],
    ["signed in without a workspace on an invitation", "/invite/t1", { user: me({ workspaceId: null }) }, "/invite/t1"],
  ] as const)("%s", async (_name, start, setup, expected) => {
    const page = renderAt(start, setup);
    await waitFor(() => expect(screen.queryByText("loading…")).toBeNull());
    await waitFor(() => expect(page.path()).toBe(expected));
  });

  it("goes to the signed-out state when a refused request clears the session", async () => {
    const page = renderAt("/board");
    await waitFor(() => expect(page.session.log).toEqual(["connect"]));

    act(() => notifySessionCleared());
    await waitFor(() => expect(page.path()).toBe("/signup"));
    expect(page.session.log).toEqual(["connect", "disconnect"]);
    expect(page.api.callsTo("GET", "/me")).toHaveLength(1);
  });

  it("keeps a signed-out visitor waiting for the registration state before choosing", async () => {
    let answer!: (reply: { open: boolean }) => void;
    const page = renderAt("/board", { user: null, open: () => new Promise((resolve) => (answer = resolve)) });
    await waitFor(() => expect(page.api.callsTo("GET", "/me")).toHaveLength(1));
    await flushRenders();
    expect(screen.getByText("loading…")).toBeTruthy();
    expect(page.path()).toBe("/board");

    answer({ open: true });
    await waitFor(() => expect(page.path()).toBe("/signup"));
  });

  it("shows loading… in token mode until the first file token settles", async () => {
    const page = renderAt("/", { mode: "token" });
    await waitFor(() => expect(page.refresher.start).toHaveBeenCalled());
    await flushRenders();
    expect(screen.getByText("loading…")).toBeTruthy();

    act(() => page.refresher.settle());
    expect(await screen.findByRole("button", { name: "Account · @me" })).toBeTruthy();
    expect(screen.queryByText("loading…")).toBeNull();
  });

  it("connects the live channel for the signed-in member and keeps it across a refetch of the same user", async () => {
    const page = renderAt("/");
    await waitFor(() => expect(page.session.log).toEqual(["connect"]));

    await act(() => page.client.invalidateQueries({ queryKey: sessionQueries.me().queryKey }));
    await flushRenders();
    expect(page.api.callsTo("GET", "/me")).toHaveLength(2);
    expect(page.session.log).toEqual(["connect"]);
  });

  it("refetches the user when the live channel finds the session gone, and signs out on a 401", async () => {
    let current: Me | null = me();
    const page = renderAt("/", { user: () => Promise.resolve(current) });
    await waitFor(() => expect(page.session.log).toEqual(["connect"]));

    current = null;
    act(() => page.bus.emit({ type: "bus.unauthorized" }));
    await waitFor(() => expect(page.path()).toBe("/signup"));
    expect(page.session.log).toEqual(["connect", "disconnect"]);
  });

  it("reconnects the live channel when the server refused its session and the user refetches unchanged", async () => {
    const page = renderAt("/");
    await waitFor(() => expect(page.session.log).toEqual(["connect"]));
    page.session.sessionRefused = true;
    act(() => page.bus.emit({ type: "bus.unauthorized" }));
    await waitFor(() => expect(page.session.log).toEqual(["connect", "reconnect"]));
    expect(page.api.callsTo("GET", "/me")).toHaveLength(2);
  });

  it("shows the spectator banner without the account menu", async () => {
    const lastMessageAt = new Date(Date.parse("2025-03-10T12:00:00Z") - 50 * 3_600_000).toISOString();
    renderAt("/welcome", { user: me({ spectator: true }), conversations: [conversation("c1", { lastMessageAt })] });
    expect(await screen.findByText("You're watching a real Tallowin workspace. Last activity 2d ago.")).toBeTruthy();
    expect(screen.getByText("LIVE")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /^Account/ })).toBeNull();
    expect(document.querySelector(".shell")?.className).toBe("shell spectating");
  });

  it("fills the directory with humans, then agents", async () => {
    renderAt("/");
    await waitFor(() => expect(Object.keys(uiStore.getState().directory)).toEqual(["m_me", "a1"]));
  });

  it("opens the drawer from the top bar and closes it by the scrim or a route change", async () => {
    renderAt("/");
    fireEvent.click(await screen.findByRole("button", { name: "Open menu" }));
    expect(document.querySelector(".shell")?.classList.contains("drawer-open")).toBe(true);

    const closers = screen.getAllByRole("button", { name: "Close menu" });
    expect(closers.map((button) => button.className)).toEqual(["shell-hamburger", "shell-scrim"]);
    fireEvent.click(closers[1]!);
    expect(document.querySelector(".shell")?.classList.contains("drawer-open")).toBe(false);

    fireEvent.click(screen.getByRole("button", { name: "Open menu" }));
    fireEvent.click(screen.getByRole("link", { name: "Tallowin" }));
    await waitFor(() => expect(document.querySelector(".shell")?.classList.contains("drawer-open")).toBe(false));
  });

  it("signs out from the account menu", async () => {
    const onSignOut = vi.fn(async () => {});
    renderAt("/", { user: me({ user: { id: "u1", handle: null } }), onSignOut });
    fireEvent.keyDown(await screen.findByRole("button", { name: "Account · me" }), { key: "Enter" });
    fireEvent.click(await screen.findByRole("menuitem", { name: "Sign out (me)" }));
    expect(onSignOut).toHaveBeenCalledTimes(1);
  });

  it("keeps the frame when a screen fails to render: the screen shows its error, reloads on request and leaves it behind on another route", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    crash.on = true;
    const page = renderAt("/automation");
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain(translate("en", "errors.screen.title"));
    expect(alert.closest(".workspace-main")).not.toBeNull();
    expect(screen.getByRole("link", { name: "Tallowin" })).toBeTruthy();
    expect(document.querySelector(".shell > .sidebar")).not.toBeNull();

    fireEvent.click(within(alert).getByRole("button", { name: translate("en", "errors.screen.reload") }));
    expect(await screen.findByRole("alert")).toBeTruthy();
    crash.on = false;
    fireEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: translate("en", "errors.screen.reload") }));
    expect(await screen.findByText("automation screen")).toBeTruthy();

    crash.on = true;
    fireEvent.click(screen.getByRole("link", { name: "Tallowin" }));
    await waitFor(() => expect(page.path()).not.toBe("/automation"));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("the frame's pieces", () => {
  const failed = translate("en", "errors.piece.title");
  const file = { name: "notes.txt", url: "/files/notes.txt", contentType: "text/plain", size: 12 };
  const openProfile = () => uiStore.getState().openDetails("m_me");
  const openViewer = () => uiStore.getState().openViewer(file);

  it.each([
    { piece: "search", place: ".shell-topbar .topbar-search-wrap", open: () => {} },
    { piece: "bell", place: ".shell-topbar .topbar-end", open: () => {} },
    { piece: "rail", place: ".shell > .rail", open: () => {} },
    { piece: "sidebar", place: ".shell > .sidebar", open: () => {} },
    { piece: "profile", place: ".workspace > .details-panel", open: openProfile },
    { piece: "viewer", place: ".shell > .piece-error-overlay", open: openViewer },
  ])(
    "a $piece that fails to render shows its error in its own place, reloads on request, and the rest works on",
    async ({ piece, place, open }) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      crash.piece = piece;
      renderAt("/automation");
      expect(await screen.findByText("automation screen")).toBeTruthy();
      act(open);
      const alert = await screen.findByRole("alert");
      expect(alert.closest(place)).not.toBeNull();
      expect(alert.textContent + (alert.querySelector("button")?.getAttribute("aria-label") ?? "")).toContain(failed);
      expect(screen.getByText("automation screen")).toBeTruthy();
      expect(screen.getByRole("link", { name: "Tallowin" })).toBeTruthy();

      crash.piece = "";
      fireEvent.click(within(alert).getByRole("button", { name: /Reload/ }));
      await waitFor(() => expect(document.querySelector(".piece-error")).toBeNull());
    },
  );

  it.each([
    { piece: "profile", open: openProfile, shown: () => uiStore.getState().detailsMemberId },
    { piece: "viewer", open: openViewer, shown: () => uiStore.getState().viewerFile },
  ])("a $piece that fails to render closes from its error", async ({ piece, open, shown }) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    crash.piece = piece;
    renderAt("/automation");
    await screen.findByText("automation screen");
    act(open);
    const alert = await screen.findByRole("alert");
    // The stand-in fails whenever it is drawn; the real panel draws nothing once closed.
    crash.piece = "";
    fireEvent.click(within(alert).getByRole("button", { name: "Close" }));
    expect(shown()).toBeNull();
    await waitFor(() => expect(document.querySelector(".piece-error")).toBeNull());
  });
});
