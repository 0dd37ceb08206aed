import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import type { Message } from "../state/index.ts";
import { conversationQueries, memberQueries, uiStore } from "../state/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { conversation, me, message, MY_MEMBER_ID } from "../state/testing/fixtures.ts";
import { flushRenders, settleInAct, stateFixture } from "../state/testing/renderState.ts";
import { ChannelPage } from "./ChannelPage.tsx";
import { DmPage } from "./DmPage.tsx";

// The list itself is tested with its own module; here it shows the rows and the thread action.
vi.mock("../messages/index.ts", async (original) => ({
  ...(await original<object>()),
  MessageList: ({
    messages,
    onOpenThread,
    onLoadOlder,
  }: {
    messages: Message[];
    onOpenThread: (id: string) => void;
    onLoadOlder?: () => void;
  }) => (
    <ul aria-label="messages">
      <li>
        <button type="button" onClick={onLoadOlder}>
          older
        </button>
      </li>
      {messages.map((row) => (
        <li key={row.id}>
          {row.bodyMd}
          <button type="button" onClick={() => onOpenThread(row.id)}>
            thread {row.id}
          </button>
        </li>
      ))}
    </ul>
  ),
}));

class NoResizeObserver {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}

beforeEach(() => {
  vi.stubGlobal("ResizeObserver", NoResizeObserver);
  uiStore.getState().setDirectory([
    { memberId: MY_MEMBER_ID, name: "Me", handle: "me" },
    { memberId: "m_ada", name: "Ada", handle: "ada" },
  ]);
});

afterEach(() => {
  cleanup();
  localStorage.clear();
  uiStore.getState().setDirectory([]);
  uiStore.getState().closeThread();
  uiStore.setState({ typing: {} });
  vi.unstubAllGlobals();
});

interface World {
  role?: string;
  spectator?: boolean;
  archived?: boolean;
  pins?: object[];
  conversations?: ReturnType<typeof conversation>[];
  rows?: Message[];
}

function world(setup: World = {}) {
  const f = stateFixture();
  const rows = setup.rows ?? [message(1), message(2, { replyCount: 1 })];
  f.api
    .handle("GET", "/me", () => me({ spectator: setup.spectator ?? false }))
    .handle("GET", "/auth/config", () => ({ mode: "local" }))
    .handle("GET", "/conversations", () => ({ conversations: setup.conversations ?? [conversation("c1", { name: "general" })] }))
    .handle("GET", "/conversations/c1", () => ({
      conversation: { id: "c1", kind: "channel", name: "general", topic: "Team chat", archived: setup.archived ?? false },
      members: [
        { memberId: MY_MEMBER_ID, role: setup.role ?? "member" },
        { memberId: "m_ada", role: "admin" },
      ],
    }))
    .handle("GET", "/conversations/c1/messages", (call) =>
      call.query.get("parent_id") === null
        ? { messages: rows, hasMore: false }
        : { messages: [message(3, { parentId: call.query.get("parent_id"), bodyMd: "a reply" })], hasMore: false },
    )
    .handle("GET", "/conversations/c1/pins", () => ({ pins: setup.pins ?? [] }))
    .handle("GET", "/members", () => ({ humans: [], agents: [] }))
    .handle("POST", "/conversations/c1/read", () => ({}))
    .handle("POST", "/conversations/c1/typing", () => ({}))
    .handle("POST", "/notifications/read-by-conversation", () => ({}));
  return f;
}

function show(f: ReturnType<typeof stateFixture>, path: string) {
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="/c/:id" element={<ChannelPage />} />
          <Route path="/d/:memberId" element={<DmPage />} />
          <Route path="/members" element={<p>members page</p>} />
        </Routes>
      </MemoryRouter>
    </Wrapper>,
  );
}

async function openMenu(): Promise<string[]> {
  const trigger = await screen.findByRole("button", { name: "Channel actions" });
  fireEvent.pointerDown(trigger, { button: 0, ctrlKey: false, pointerType: "mouse" });
  return screen.getAllByRole("menuitem").map((item) => item.textContent);
}

describe("channel header", () => {
  it("shows the name, topic and member count", async () => {
    show(world(), "/c/c1");
    expect(await screen.findByRole("heading", { name: "#general" })).toBeTruthy();
    expect(await screen.findByText("Team chat")).toBeTruthy();
    expect(screen.getByRole("button", { name: "2 members" })).toBeTruthy();
  });

  it.each([
    ["a member", "member", ["Mute channel"]],
    ["a channel admin", "admin", ["Mute channel", "Rename channel", "Archive channel", "Delete channel…"]],
  ])("%s gets %j", async (_case, role, items) => {
    show(world({ role }), "/c/c1");
    await screen.findByText("Team chat");
    expect(await openMenu()).toEqual(items);
  });

  it("an archived channel offers its admin to unarchive it", async () => {
    show(world({ role: "admin", archived: true }), "/c/c1");
    await screen.findByText("Team chat");
    expect(await openMenu()).toContain("Unarchive channel");
  });

  it("a spectator gets no menu", async () => {
    show(world({ spectator: true }), "/c/c1");
    await screen.findByText("Team chat");
    await flushRenders();
    expect(screen.queryByRole("button", { name: "Channel actions" })).toBeNull();
  });

  it.each([
    [[], null],
    [[{ id: "m1", memberId: "m_ada", pinnedBy: null, bodyMd: "x" }], "Pinned messages (1)"],
  ])("pins %j show the button %s", async (pins, label) => {
    show(world({ pins }), "/c/c1");
    await screen.findByText("Team chat");
    await flushRenders();
    const button = screen.queryByRole("button", { name: /Pinned messages/ });
    expect(button?.getAttribute("aria-label") ?? null).toBe(label);
  });

  it("deleting with the exact name deletes and leaves for /members", async () => {
    const f = world({ role: "admin" });
    f.api.handle("DELETE", "/conversations/c1", () => undefined);
    vi.stubGlobal("confirm", () => true);
    vi.stubGlobal("prompt", () => "general");
    show(f, "/c/c1");
    await screen.findByText("Team chat");
    await openMenu();
    // The admin's items show once the page knows who the user is.
    fireEvent.click(await screen.findByRole("menuitem", { name: "Delete channel…" }));
    expect(await screen.findByText("members page")).toBeTruthy();
    expect(f.api.callsTo("DELETE", "/conversations/c1")).toHaveLength(1);
  });
});

describe("channel body", () => {
  it("an archived channel shows the notice instead of the composer", async () => {
    show(world({ archived: true }), "/c/c1");
    expect((await screen.findByTestId("archived-notice")).textContent).toBe(
      "This channel is archived — it's read-only. An admin can unarchive it from the channel menu.",
    );
    expect(screen.queryByLabelText("Message")).toBeNull();
  });

  it("the typing line names the others, never the user", async () => {
    show(world(), "/c/c1");
    await screen.findByText("message 1");
    act(() => {
      uiStore.getState().touchTyping("c1", MY_MEMBER_ID);
      uiStore.getState().touchTyping("c1", "m_ada");
      uiStore.getState().touchTyping("c1", "m_ghost");
    });
    await waitFor(() => expect(document.querySelector(".typing")?.textContent).toBe("Ada, someone is typing…"));
  });

  it("typing posts the typing signal", async () => {
    const f = world();
    show(f, "/c/c1");
    fireEvent.change(await screen.findByLabelText("Message"), { target: { value: "h" } });
    await flushRenders();
    expect(f.api.callsTo("POST", "/conversations/c1/typing")).toHaveLength(1);
  });

  it("an unknown author refetches the members once", async () => {
    const f = world();
    const rows = deferred<{ messages: Message[]; hasMore: boolean }>();
    f.api.handle("GET", "/conversations/c1/messages", () => rows.promise);
    show(f, "/c/c1");
    // The checklist's first fetch has answered before the rows come, so their refetch is one of its own.
    await waitFor(() => expect(f.client.getQueryData(memberQueries.list().queryKey)).toBeDefined());
    const byNewcomer = [message(1, { memberId: "m_new" }), message(2, { memberId: "m_new" })];
    await settleInAct(() => rows.resolve({ messages: byNewcomer, hasMore: false }));
    await screen.findByText("message 1");
    await waitFor(() => expect(f.api.callsTo("GET", "/members")).toHaveLength(2));
    uiStore.getState().setDirectory([
      { memberId: MY_MEMBER_ID, name: "Me" },
      { memberId: "m_ada", name: "Ada" },
    ]);
    await flushRenders();
    expect(f.api.callsTo("GET", "/members")).toHaveLength(2);
  });

  it("an unknown author in an older page refetches the members once more; one already asked for does not", async () => {
    const f = world();
    f.api.handle("GET", "/conversations/c1/messages", (call) =>
      call.query.get("beforeSeq") === null
        ? { messages: [message(3, { memberId: "m_new" }), message(4)], hasMore: true }
        : { messages: [message(1, { memberId: "m_old" }), message(2, { memberId: "m_new" })], hasMore: false },
    );
    show(f, "/c/c1");
    await screen.findByText("message 3");
    await waitFor(() => expect(f.api.callsTo("GET", "/members")).toHaveLength(2));
    fireEvent.click(screen.getByRole("button", { name: "older" }));
    await screen.findByText("message 1");
    await waitFor(() => expect(f.api.callsTo("GET", "/members")).toHaveLength(3));
    await flushRenders();
    expect(f.api.callsTo("GET", "/members")).toHaveLength(3);
  });
});

describe("thread pane", () => {
  it("opens on a row's thread action; a reply goes to the root and leaves the channel draft alone", async () => {
    const f = world();
    f.api.handle("POST", "/conversations/c1/messages", (call) => ({
      message: message(4, { parentId: "m2", bodyMd: (call.body as { bodyMd: string }).bodyMd }),
    }));
    show(f, "/c/c1");
    const channelBox = await screen.findByLabelText("Message");
    fireEvent.change(channelBox, { target: { value: "channel words" } });
    fireEvent.click(await screen.findByRole("button", { name: "thread m2" }));

    const pane = await screen.findByRole("complementary", { name: "Thread" });
    expect(within(pane).getByText("1 reply")).toBeTruthy();
    expect(await within(pane).findByText("a reply")).toBeTruthy();
    const replyBox = within(pane).getByPlaceholderText("Reply in thread…");
    fireEvent.change(replyBox, { target: { value: "in the thread" } });
    fireEvent.keyDown(replyBox, { key: "Enter" });
    await flushRenders();

    expect(f.api.callsTo("POST", "/conversations/c1/messages")[0]?.body).toMatchObject({
      bodyMd: "in the thread",
      parentId: "m2",
    });
    expect(localStorage.getItem("qd:draft:c1")).toBe(JSON.stringify({ body: "channel words" }));
    expect(f.api.callsTo("POST", "/conversations/c1/typing")).toHaveLength(1);

    fireEvent.click(within(pane).getByRole("button", { name: "Close thread" }));
    expect(screen.queryByRole("complementary", { name: "Thread" })).toBeNull();
  });

  it("an unconfirmed row opens no thread", async () => {
    show(world({ rows: [message(1, { id: "tmp_abc" })] }), "/c/c1");
    fireEvent.click(await screen.findByRole("button", { name: "thread tmp_abc" }));
    expect(uiStore.getState().threadRootId).toBeNull();
  });
});

describe("messages that fail to load", () => {
  /** A reply that fails with a server error until `mend` is called. */
  function failingUntilMended(reply: () => unknown) {
    let failing = true;
    const answer = () => {
      if (failing) throw new ApiError(502, {});
      return reply();
    };
    return { answer, mend: () => (failing = false) };
  }

  it("the channel says so with Retry in place of the list, and is read only once Retry has shown its messages", async () => {
    const f = world();
    const list = failingUntilMended(() => ({ messages: [message(1)], hasMore: false }));
    f.api.handle("GET", "/conversations/c1/messages", list.answer);
    show(f, "/c/c1");
    const failure = await screen.findByRole("alert");
    expect(failure.textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByRole("list", { name: "messages" })).toBeNull();
    await flushRenders();
    expect(f.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(0);

    list.mend();
    fireEvent.click(within(failure).getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("message 1")).toBeTruthy();
    await waitFor(() => expect(f.api.callsTo("POST", "/conversations/c1/read")).toHaveLength(1));
  });

  it("the thread pane says so with Retry in place of the root and its replies", async () => {
    const f = world();
    const replies = failingUntilMended(() => ({ messages: [message(3, { parentId: "m2", bodyMd: "a reply" })], hasMore: false }));
    f.api.handle("GET", "/conversations/c1/messages", (call) =>
      call.query.get("parent_id") === null ? { messages: [message(1), message(2, { replyCount: 3 })], hasMore: false } : replies.answer(),
    );
    show(f, "/c/c1");
    fireEvent.click(await screen.findByRole("button", { name: "thread m2" }));
    const pane = await screen.findByRole("complementary", { name: "Thread" });
    const failure = await within(pane).findByRole("alert");
    expect(failure.textContent).toBe("Server error (502). Try again.Retry");
    expect(within(pane).queryByRole("list", { name: "messages" })).toBeNull();

    replies.mend();
    fireEvent.click(within(failure).getByRole("button", { name: "Retry" }));
    expect(await within(pane).findByText("a reply")).toBeTruthy();
    expect(within(pane).getByText("message 2")).toBeTruthy();
  });
});

describe("direct-message page", () => {
  const withAda = conversation("c1", { kind: "dm", name: null, memberIds: [MY_MEMBER_ID, "m_ada"] });

  it("shows the existing conversation without creating one", async () => {
    const f = world({ conversations: [withAda] });
    show(f, "/d/m_ada");
    expect(await screen.findByPlaceholderText("Message Ada")).toBeTruthy();
    expect(screen.getByTitle("View Ada's profile")).toBeTruthy();
    expect(f.api.callsTo("POST", "/conversations")).toEqual([]);
  });

  it("creates a missing one once, even when the list changes during the creation", async () => {
    const f = world({ conversations: [] });
    const created = deferred<{ id: string }>();
    let list: ReturnType<typeof conversation>[] = [];
    f.api.handle("GET", "/conversations", () => ({ conversations: list }));
    f.api.handle("POST", "/conversations", () => created.promise);
    show(f, "/d/m_ada");
    expect(await screen.findByText("opening conversation…")).toBeTruthy();
    // The page shows that text before it knows the user and the list; the creation comes after.
    await waitFor(() => expect(f.api.callsTo("POST", "/conversations")).toHaveLength(1));
    expect(f.api.callsTo("POST", "/conversations")[0]?.body).toEqual({ kind: "dm", memberIds: ["m_ada"] });
    await act(() => f.client.refetchQueries({ queryKey: conversationQueries.list().queryKey }));
    await flushRenders();
    expect(f.api.callsTo("POST", "/conversations")).toHaveLength(1);

    list = [withAda];
    await settleInAct(() => created.resolve({ id: "c1" }));
    expect(await screen.findByPlaceholderText("Message Ada")).toBeTruthy();
    expect(f.api.callsTo("POST", "/conversations")).toHaveLength(1);
  });

  it("a failed creation shows its error, sends nothing on list changes, and tries again only when asked", async () => {
    const f = world({ conversations: [] });
    let attempts = 0;
    f.api.handle("POST", "/conversations", () => {
      attempts++;
      return attempts === 1 ? Promise.reject(new ApiError(403, { error: "bot_dm_owner_only" })) : { id: "c1" };
    });
    show(f, "/d/m_ada");
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("Only the owner can open a DM with this bot.");
    expect(screen.queryByText("opening conversation…")).toBeNull();
    f.api.handle("GET", "/conversations", () => ({ conversations: [conversation("c9", { kind: "channel" })] }));
    await act(() => f.client.refetchQueries({ queryKey: conversationQueries.list().queryKey }));
    await flushRenders();
    expect(attempts).toBe(1);

    fireEvent.click(within(alert).getByRole("button", { name: "Try again" }));
    await waitFor(() => expect(attempts).toBe(2));
    // The answer is shown, even before the list holds it, and nothing is created again.
    expect(await screen.findByPlaceholderText("Message Ada")).toBeTruthy();
    await act(() => f.client.refetchQueries({ queryKey: conversationQueries.list().queryKey }));
    expect(attempts).toBe(2);
  });

  it("the user's own id opens the note to self", async () => {
    const self = conversation("c1", { kind: "dm", name: null, memberIds: [MY_MEMBER_ID] });
    const f = world({ conversations: [withAda, self] });
    show(f, "/d/m_me");
    expect(await screen.findByPlaceholderText("Message Me")).toBeTruthy();
    expect(f.api.callsTo("POST", "/conversations")).toEqual([]);
  });

  it("a spectator is told direct messages are private, and nothing is created", async () => {
    const f = world({ conversations: [], spectator: true });
    show(f, "/d/m_ada");
    expect(await screen.findByText("Direct messages are private — this public view can't open them.")).toBeTruthy();
    await flushRenders();
    expect(f.api.callsTo("POST", "/conversations")).toEqual([]);
  });
});
