import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import type { Clock } from "../state/clock.ts";
import { ClientDepsProvider, uiStore, type Message } from "../state/index.ts";
import { deferred, FakeApi } from "../state/testing/fakeApi.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { ManualClock } from "../state/testing/manualClock.ts";
import { settleInAct } from "../state/testing/renderState.ts";
import { MessageRow, type MessageRowProps } from "./MessageRow.tsx";
import { messageEditDraftStore } from "./messageEditDrafts.ts";
import { RowEnvironmentProvider } from "./rowEnvironment.tsx";
import { useEditingIds } from "./useMessageEditDrafts.ts";

const ME = "mem_me";
const TASK = "task_abcdefghijkl01";

function message(fields: Partial<Message> = {}): Message {
  return {
    id: "msg_1",
    conversationId: "c1",
    memberId: "mem_ada",
    parentId: null,
    bodyMd: "hello",
    attachmentsJson: [],
    mentions: [],
    ts: "2026-01-01T10:00:00.000Z",
    reactions: [],
    replyCount: 0,
    ...fields,
  };
}

/** A row as its list draws it: told whether it is hovered or focused, and whether its message is being edited. */
function RowAsListed(props: Omit<MessageRowProps, "editing">) {
  const editing = useEditingIds(props.inThread).includes(props.msg.id);
  return <MessageRow {...props} editing={editing} />;
}

function renderRow(props: Partial<MessageRowProps> = {}, setup: (api: FakeApi) => void = () => undefined, clock?: Clock) {
  const api = new FakeApi()
    .handle("GET", "/me", () => ({ memberId: ME, workspaceId: "w1" }))
    .handle("GET", "/blocks", () => ({ blocks: [{ memberId: "mem_troll", createdAt: "2026-01-01T00:00:00Z" }] }))
    .handle("GET", "/tasks", () => ({ tasks: [{ id: TASK, title: "Ship the release" }] }));
  setup(api);
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const deps = { api, bus: new FakeBus(), ...(clock === undefined ? {} : { clock }) };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MemoryRouter>
      <QueryClientProvider client={client}>
        <ClientDepsProvider value={deps}>
          <RowEnvironmentProvider>{children}</RowEnvironmentProvider>
        </ClientDepsProvider>
      </QueryClientProvider>
    </MemoryRouter>
  );
  const handlers = { onReact: vi.fn(), onTogglePin: vi.fn(), onMarkUnread: vi.fn(), onOpenThread: vi.fn(), onReport: vi.fn() };
  const rowWith = (active: boolean) => (
    <RowAsListed
      msg={message()}
      grouped={false}
      meMemberId={ME}
      inThread={false}
      canModerate={false}
      spectator={false}
      active={active}
      {...handlers}
      {...props}
    />
  );
  const view = render(rowWith(false), { wrapper });
  const row = () => view.container.querySelector(".msg") as HTMLElement;
  const hover = () => view.rerender(rowWith(true));
  const toolbarButtons = () =>
    [...(view.container.querySelector(".msg-hoverbar")?.querySelectorAll("button") ?? [])].map(
      (button) => button.getAttribute("aria-label") ?? button.getAttribute("title"),
    );
  return { api, view, row, hover, toolbarButtons, ...handlers };
}

beforeEach(() => {
  uiStore.getState().setDirectory([
    { memberId: "mem_ada", name: "Ada", handle: "ada", kind: "human" },
    { memberId: "mem_bot", name: "Kim Bot", handle: "kimbot", kind: "agent" },
    { memberId: ME, name: "Me Myself", handle: "me_myself", kind: "human" },
  ]);
});
afterEach(() => {
  cleanup();
  messageEditDraftStore.setState({ drafts: {} });
  vi.restoreAllMocks();
});

describe("MessageRow", () => {
  it("shows the head and renders mentions and chips from the directory and the task list", async () => {
    const { view } = renderRow({ msg: message({ bodyMd: `@kimbot에게 see ${TASK}`, editedAt: "x", pinnedAt: "y" }) });
    expect(view.container.querySelector(".msg")?.className).toBe("msg first");
    expect(screen.getByRole("button", { name: "Ada" })).toBeTruthy();
    expect(view.container.querySelector(".handle")?.textContent).toBe("@ada");
    expect(view.container.querySelector(".edited")?.textContent).toBe("(edited)");
    expect(screen.getByTitle("Pinned message").textContent).toBe(" pinned");
    expect(screen.getByRole("button", { name: "Open Ada's profile" }).getAttribute("title")).toBe("Profile · @ada");
    const agent = view.container.querySelector(".mention.agent");
    expect(agent?.textContent).toBe("@kimbot");
    await waitFor(() => expect(view.container.querySelector(".idchip.task")?.textContent).toBe("◇ Ship the release"));
  });

  it("shows a grouped row with the short time and no head", () => {
    const { view } = renderRow({ grouped: true });
    expect(view.container.querySelector(".msg")?.className).toBe("msg continued");
    expect(view.container.querySelector(".msg-head")).toBeNull();
    expect(view.container.querySelector(".ts-mini")).not.toBeNull();
  });

  it.each([
    ["its head", false, ".time"],
    ["a grouped row", true, ".ts-mini"],
  ])("shows in %s the time of today until midnight, and yesterday's form once the page clock passes it", (_name, grouped, time) => {
    const sent = new Date(2026, 2, 9, 23, 50);
    const clock = new ManualClock(new Date(2026, 2, 9, 23, 59).getTime());
    const { view } = renderRow({ grouped, msg: message({ ts: sent.toISOString() }) }, undefined, clock.clock);
    const shown = () => view.container.querySelector(time)?.textContent;
    expect(shown()).toBe(sent.toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" }));
    clock.advance(2 * 60_000);
    expect(shown()).toBe("1d ago");
  });

  it("names reactors in the accessible name and marks the user's own reaction", () => {
    const { view, onReact } = renderRow({
      msg: message({
        reactions: [
          { emoji: "👍", memberId: "mem_ada" },
          { emoji: "👍", memberId: ME },
          { emoji: "👍", memberId: "mem_stranger" },
        ],
      }),
    });
    const button = screen.getByRole("button", { name: "👍 reacted by Ada, you, mem_st" });
    expect(button.className).toBe("rx me");
    expect(button.textContent).toBe("👍3");
    fireEvent.click(button);
    expect(onReact).toHaveBeenCalledWith("👍");
    expect(view.container.querySelector(".reactions")).not.toBeNull();
  });

  it("offers the hover actions the row allows", () => {
    const other = renderRow();
    other.hover();
    expect(other.toolbarButtons()).toEqual([
      "React 👍",
      "React 🎉",
      "React ✅",
      "React 👀",
      "React 🔥",
      "Reply in thread",
      "Mark unread from here",
      "Pin to channel",
      "Report this message",
    ]);
    cleanup();
    const own = renderRow({ msg: message({ memberId: ME, pinnedAt: "x" }), canModerate: true });
    own.hover();
    expect(own.toolbarButtons().slice(5)).toEqual(["Reply in thread", "Mark unread from here", "Unpin from channel", "Edit", "Delete"]);
    cleanup();
    const spectator = renderRow({ spectator: true, onTogglePin: undefined, onMarkUnread: undefined });
    spectator.hover();
    expect(spectator.toolbarButtons()).toEqual(["Reply in thread"]);
  });

  it("offers nothing that calls the server on a row not yet confirmed", () => {
    const { hover, view, api } = renderRow({
      msg: message({ id: "tmp_1", memberId: "me", reactions: [{ emoji: "🔥", memberId: ME }] }),
    });
    hover();
    expect(view.container.querySelector(".msg-hoverbar")).toBeNull();
    const reaction = screen.getByRole<HTMLButtonElement>("button", { name: "🔥 reacted by you" });
    expect(reaction.disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "me" }));
    expect(uiStore.getState().detailsMemberId).toBe(ME);
    expect(api.calls.filter((call) => call.method !== "GET")).toEqual([]);
  });

  it("keeps the editor open with the typed text when saving fails, and closes it once saved", async () => {
    let fail = true;
    const { hover, api } = renderRow({ msg: message({ memberId: ME }) }, (api) =>
      api.handle("PATCH", "/messages/msg_1", () => {
        if (fail) throw new ApiError(500, { error: "http_500" });
        return {};
      }),
    );
    hover();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    const editor = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Edit message" });
    expect(editor().value).toBe("hello");
    fireEvent.change(editor(), { target: { value: "hello, edited" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByRole("alert")).toBeTruthy();
    expect(editor().value).toBe("hello, edited");
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("textbox", { name: "Edit message" })).toBeNull());
    expect(api.callsTo("PATCH", "/messages/msg_1").map((call) => call.body)).toEqual([
      { bodyMd: "hello, edited" },
      { bodyMd: "hello, edited" },
    ]);
  });

  it("sends nothing when the text did not change", async () => {
    const { hover, api } = renderRow({ msg: message({ memberId: ME }) });
    hover();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("textbox")).toBeNull());
    expect(api.callsTo("PATCH", "/messages/msg_1")).toEqual([]);
  });

  it("deletes only after the confirmation", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const reply = deferred<unknown>();
    const { hover, api } = renderRow({ msg: message({ memberId: ME }) }, (api) =>
      api.handle("DELETE", "/messages/msg_1", () => reply.promise),
    );
    hover();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(api.callsTo("DELETE", "/messages/msg_1")).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(confirm).toHaveBeenCalledWith("Delete this message?");
    expect(api.callsTo("DELETE", "/messages/msg_1")).toHaveLength(1);
    await settleInAct(() => reply.resolve({}));
  });

  it("says so when a delete fails, as the channel actions do", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const { hover } = renderRow({ msg: message({ memberId: ME }) }, (api) =>
      api.handle("DELETE", "/messages/msg_1", () => Promise.reject(new ApiError(403, { error: "not_author" }))),
    );
    hover();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Delete failed: not_author"));
  });

  it("folds a blocked person's message until Show is pressed", async () => {
    const { view } = renderRow({ msg: message({ memberId: "mem_troll", bodyMd: "rude" }) });
    await waitFor(() => expect(view.container.querySelector(".msg")?.className).toBe("msg continued blocked-msg"));
    expect(view.container.textContent).toContain("Message from a blocked person");
    expect(view.container.textContent).not.toContain("rude");
    fireEvent.click(screen.getByRole("button", { name: "Show" }));
    expect(view.container.textContent).toContain("rude");
  });

  it("opens the thread from the reply chip", () => {
    const { onOpenThread } = renderRow({ msg: message({ replyCount: 2 }) });
    fireEvent.click(screen.getByRole("button", { name: "2 replies" }));
    expect(onOpenThread).toHaveBeenCalledWith("msg_1");
  });
});
