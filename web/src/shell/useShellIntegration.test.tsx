import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setLoginProofHandler } from "./loginProof.ts";
import { conversation, me as meFixture, MY_MEMBER_ID } from "../state/testing/fixtures.ts";
import { flushRenders, stateFixture } from "../state/testing/renderState.ts";
import { conversationQueries } from "../state/conversationQueries.ts";
import type { Conversation, Me } from "../state/types.ts";
import { createUiStore } from "../state/uiStore.ts";
import { pushShellLink, setLinkHandler } from "./linkQueue.ts";
import { createShellStore } from "./shellStore.ts";
import { FakeBridge, shellRefusal } from "./testing/fakeBridge.ts";
import { useShellIntegration, type ShellIntegrationOptions } from "./useShellIntegration.ts";

const WS = "ws_1";
const general = conversation("c_general", { name: "general", unreadMentions: 1, unreadCount: 5 });
const dmWithAda = conversation("d_ada", { kind: "dm", name: null, unreadCount: 2, memberIds: [MY_MEMBER_ID, "m_ada"] });

function LocationProbe({ seen }: { seen: string[] }) {
  const { pathname } = useLocation();
  if (seen.at(-1) !== pathname) seen.push(pathname);
  return null;
}

interface SetupOptions {
  path?: string;
  conversations?: Conversation[];
  options?: Partial<ShellIntegrationOptions>;
  me?: Me | null | undefined;
}

function setup(setupOptions: SetupOptions = {}) {
  const { path = "/", conversations = [general, dmWithAda], options = {} } = setupOptions;
  const me = "me" in setupOptions ? setupOptions.me : meFixture();
  const fixture = stateFixture();
  fixture.client.setQueryData(conversationQueries.list().queryKey, conversations);
  fixture.api.handle("GET", "/conversations", () => ({ conversations: fixture.client.getQueryData(conversationQueries.list().queryKey) }));
  const bridge = new FakeBridge();
  const shell = createShellStore();
  const ui = createUiStore();
  ui.getState().setDirectory([{ memberId: "m_ada", name: "Ada" }]);
  const refresher = { start: vi.fn(), stop: vi.fn() };
  const paths: string[] = [];
  const wrapper = ({ children }: { children: ReactNode }) =>
    fixture.wrapper({
      children: (
        <MemoryRouter initialEntries={[path]}>
          {children}
          <LocationProbe seen={paths} />
        </MemoryRouter>
      ),
    });
  const hook = renderHook(
    ({ user }: { user: Me | null | undefined }) =>
      useShellIntegration(user, { bridge, shell, ui, refresher, mode: "token", hasFocus: () => false, ...options }),
    { wrapper, initialProps: { user: me } },
  );
  return { ...fixture, bridge, shell, refresher, paths, hook };
}

function newMessage(overrides: Record<string, unknown> = {}, message: Record<string, unknown> = {}) {
  return {
    type: "message.new",
    conversationId: general.id,
    message: { id: "msg_1", memberId: "m_ada", bodyMd: "**Hi** @me", mentions: [MY_MEMBER_ID], ...message },
    ...overrides,
  };
}

beforeEach(() => {
  vi.spyOn(console, "info").mockImplementation(() => undefined);
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.restoreAllMocks();
  // Empty the page's early link queue for the next test.
  setLinkHandler(() => undefined);
  setLinkHandler(null);
});

describe("useShellIntegration notifications", () => {
  it("shows a mention in a channel while the window is in the background", async () => {
    const { live, bridge } = setup();
    await live(newMessage());
    expect(bridge.argsOf("notify_show")).toEqual([
      { title: "Ada · #general", body: "Hi @me", link: `tallowin://c/${WS}/c_general/msg_1`, tag: "c_general" },
    ]);
  });

  it("keeps the mention in the page when the window shows that channel", async () => {
    const { live, bridge } = setup({ path: "/c/c_general", options: { hasFocus: () => true } });
    await live(newMessage());
    expect(bridge.argsOf("notify_show")).toEqual([]);
  });

  it("notifies a direct message with only an attachment by its name", async () => {
    const { live, bridge } = setup({ path: "/d/m_ada", options: { hasFocus: () => false } });
    await live(newMessage({ conversationId: dmWithAda.id }, { bodyMd: "", mentions: [], attachmentsJson: [{ name: "a.png" }] }));
    expect(bridge.argsOf("notify_show")).toMatchObject([{ title: "Ada", body: "📎 a.png", tag: "d_ada" }]);
  });

  it.each([
    ["my own message", newMessage({}, { memberId: MY_MEMBER_ID })],
    ["a channel message that does not mention me", newMessage({}, { mentions: [] })],
    ["another event type", { type: "message.updated", conversationId: general.id }],
  ])("sends nothing for %s", async (_name, event) => {
    const { live, bridge } = setup();
    await live(event);
    expect(bridge.argsOf("notify_show")).toEqual([]);
  });

  it("ignores a failing notify_show", async () => {
    const { live, bridge } = setup();
    bridge.reply("notify_show", () => shellRefusal("notify: unavailable"));
    await live(newMessage());
    await live(newMessage({}, { id: "msg_2" }));
    expect(bridge.argsOf("notify_show")).toHaveLength(2);
  });

  it("does nothing without a bridge", async () => {
    const { live, bridge } = setup({ options: { bridge: null } });
    await live(newMessage());
    expect(bridge.log).toEqual([]);
  });
});

describe("useShellIntegration badge", () => {
  it("sends the count at once and again only when it changes", async () => {
    const { client, bridge } = setup();
    await flushRenders();
    // The channel counts its 1 mention, the direct conversation its 2 unread messages.
    expect(bridge.argsOf("badge_set")).toEqual([{ count: 3 }]);
    act(() => {
      client.setQueryData(conversationQueries.list().queryKey, [{ ...general, unreadMentions: 0 }, dmWithAda]);
    });
    act(() => {
      client.setQueryData(conversationQueries.list().queryKey, [{ ...general, unreadMentions: 0, name: "renamed" }, dmWithAda]);
    });
    await flushRenders();
    expect(bridge.argsOf("badge_set")).toEqual([{ count: 3 }, { count: 2 }]);
  });

  it("leaves muted and archived conversations out", async () => {
    const { bridge } = setup({
      conversations: [
        { ...general, muted: true },
        { ...dmWithAda, archived: true, unreadCount: 3 },
      ],
    });
    await flushRenders();
    expect(bridge.argsOf("badge_set")).toEqual([{ count: 0 }]);
  });

  it("does not resend a count whose send failed", async () => {
    const { client, bridge } = setup();
    bridge.reply("badge_set", () => shellRefusal("boom"));
    act(() => {
      client.setQueryData(conversationQueries.list().queryKey, [general]);
    });
    act(() => {
      client.setQueryData(conversationQueries.list().queryKey, [{ ...general, name: "x" }]);
    });
    await flushRenders();
    expect(bridge.argsOf("badge_set")).toEqual([{ count: 3 }, { count: 1 }]);
  });
});

describe("useShellIntegration deep links", () => {
  it("opens a channel link while signed in", async () => {
    const { paths } = setup();
    act(() => pushShellLink(`tallowin://c/${WS}/c_general/msg_9`));
    await flushRenders();
    expect(paths.at(-1)).toBe("/c/c_general");
  });

  it("handles links that arrived before it mounted, in order", async () => {
    pushShellLink(`tallowin://c/${WS}/d_ada`);
    pushShellLink("tallowin://invite/abcdefghijklmnop");
    const { paths } = setup();
    await flushRenders();
    expect(vi.mocked(console.info).mock.calls).toEqual([
      [`[shell] deeplink tallowin://c/${WS}/d_ada`],
      ["[shell] deeplink tallowin://invite/<redacted>"],
    ]);
    // The last link decides where the page ends up.
    expect(paths.at(-1)).toBe("/invite/abcdefghijklmnop");
  });

  it("warns about a malformed link and does nothing else", async () => {
    const { paths } = setup();
    act(() => pushShellLink("tallowin://c/w1//c1"));
    await flushRenders();
    expect(console.warn).toHaveBeenCalledWith("[shell] ignored a malformed deep link");
    expect(paths).toEqual(["/"]);
  });

  it("raises a notice for another workspace's conversation", async () => {
    const { shell, paths } = setup();
    act(() => pushShellLink("tallowin://c/ws_other/c_general"));
    await flushRenders();
    expect(shell.getState().notice).toBe("other_workspace");
    expect(paths).toEqual(["/"]);
  });

  it("refreshes the list once for an unknown conversation, then raises not_found", async () => {
    const { shell, api } = setup();
    act(() => pushShellLink(`tallowin://c/${WS}/c_missing`));
    await flushRenders();
    expect(api.callsTo("GET", "/conversations")).toHaveLength(1);
    expect(shell.getState().notice).toBe("not_found");
  });

  it("holds a link that arrives while the user is loading and opens it once known", async () => {
    const { hook, paths } = setup({ me: undefined });
    act(() => pushShellLink(`tallowin://c/${WS}/c_general`));
    await flushRenders();
    expect(paths.at(-1)).toBe("/login");
    hook.rerender({ user: meFixture() });
    await flushRenders();
    expect(paths.at(-1)).toBe("/c/c_general");
  });

  it("hands a sign-in link to the device login without navigating", async () => {
    const proofs: [string, string][] = [];
    const remove = setLoginProofHandler((code, proof) => proofs.push([code, proof]));
    const { paths } = setup({ me: null });
    const proof = "p".repeat(32);
    act(() => pushShellLink(`tallowin://login/WDJB-MJHT/${proof}`));
    await flushRenders();
    remove();
    expect(proofs).toEqual([["WDJB-MJHT", proof]]);
    expect(paths).toEqual(["/"]);
    expect(console.info).toHaveBeenCalledWith("[shell] deeplink tallowin://login/WDJB-MJHT/<redacted>");
  });

  it("queues links again once unmounted", () => {
    const { hook, paths } = setup();
    hook.unmount();
    pushShellLink(`tallowin://c/${WS}/c_general`);
    const handled: string[] = [];
    setLinkHandler((text) => handled.push(text));
    expect(handled).toEqual([`tallowin://c/${WS}/c_general`]);
    expect(paths).toEqual(["/"]);
  });
});

describe("useShellIntegration file token", () => {
  it("runs the refresher while signed in, in token mode only", () => {
    const { hook, refresher } = setup({ me: null });
    expect(refresher.start).not.toHaveBeenCalled();
    hook.rerender({ user: meFixture() });
    expect(refresher.start).toHaveBeenCalledTimes(1);
    hook.rerender({ user: meFixture({ user: { id: "u_me", handle: "renamed" } }) });
    expect(refresher.start).toHaveBeenCalledTimes(1);
    hook.rerender({ user: null });
    expect(refresher.stop).toHaveBeenCalledTimes(1);
  });

  it("never starts it in cookie mode", () => {
    const { refresher } = setup({ options: { mode: "cookie" } });
    expect(refresher.start).not.toHaveBeenCalled();
  });
});
