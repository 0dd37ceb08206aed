import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ClientDepsProvider, type Message } from "../state/index.ts";
import { deferred, FakeApi } from "../state/testing/fakeApi.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { flushRenders, settleInAct } from "../state/testing/renderState.ts";
import { messageEditDraftStore } from "./messageEditDrafts.ts";
import { MessageList, type MessageListProps } from "./MessageList.tsx";
import { scrollRules } from "./scrollRules.ts";

const VIEW_HEIGHT = 600;

beforeAll(() => {
  // The page's layout, which the test DOM lacks: a 600-pixel view, every row 60 pixels high.
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("ml-scroll") ? VIEW_HEIGHT : 0;
  });
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockReturnValue(800);
  vi.spyOn(HTMLElement.prototype, "scrollHeight", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("ml-scroll") ? 6000 : 0;
  });
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(60);
});
afterEach(() => {
  cleanup();
  messageEditDraftStore.setState({ drafts: {} });
});

function messages(count: number, from = 0): Message[] {
  return Array.from({ length: count }, (_, n) => ({
    id: `msg_${from + n}`,
    conversationId: "c1",
    memberId: n % 2 === 0 ? "mem_ada" : "mem_ben",
    parentId: null,
    bodyMd: `message ${from + n}`,
    attachmentsJson: [],
    mentions: [],
    ts: new Date(Date.UTC(2026, 0, 1, 10, from + n)).toISOString(),
    reactions: [],
    replyCount: 0,
  }));
}

/** A fake server for the lists, and the providers around them. */
function listEnvironment() {
  const api = new FakeApi()
    .handle("GET", "/me", () => ({ memberId: "mem_me" }))
    .handle("GET", "/tasks", () => ({ tasks: [] }))
    .handle("GET", "/blocks", () => ({ blocks: [] }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const deps = { api, bus: new FakeBus() };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MemoryRouter>
      <QueryClientProvider client={client}>
        <ClientDepsProvider value={deps}>{children}</ClientDepsProvider>
      </QueryClientProvider>
    </MemoryRouter>
  );
  return { api, wrapper };
}

function renderList(props: Partial<MessageListProps>) {
  const { api, wrapper } = listEnvironment();
  const all: MessageListProps = {
    messages: [],
    meMemberId: "mem_me",
    onOpenThread: () => undefined,
    inThread: false,
    canModerate: false,
    hasOlder: false,
    isLoadingOlder: false,
    ...props,
  };
  const view = render(<MessageList {...all} />, { wrapper });
  const ids = () => [...view.container.querySelectorAll(".msg")].map((row) => row.getAttribute("data-message-id"));
  const scrollBox = () => screen.getByTestId("message-list");
  const scrollTo = (top: number) => {
    scrollBox().scrollTop = top;
    fireEvent.scroll(scrollBox());
  };
  const row = (id: string) => view.container.querySelector<HTMLElement>(`.msg[data-message-id="${id}"]`);
  const hoverAction = (id: string, name: string) => {
    fireEvent.mouseOver(row(id)!);
    fireEvent.click(within(row(id)!).getByRole("button", { name }));
  };
  const rerender = (next: Partial<MessageListProps>) => view.rerender(<MessageList {...all} {...next} />);
  return { view, api, ids, scrollBox, scrollTo, row, hoverAction, rerender };
}

describe("MessageList", () => {
  it("opens at the newest rows, keeps the DOM bounded to the rows near the view and leaves deleted messages out", () => {
    const long = messages(500);
    long[497] = { ...(long[497] as Message), deletedAt: "2026-01-02T00:00:00Z" };
    const { ids } = renderList({ messages: long });
    const shown = ids();
    expect(shown.length).toBeGreaterThan(0);
    expect(shown.length).toBeLessThanOrEqual(VIEW_HEIGHT / 60 + 2 * 12 + 1);
    expect(shown).not.toContain("msg_497");
    expect(shown).toEqual(expect.arrayContaining(["msg_496", "msg_498", "msg_499"]));
  });

  it("asks for an older page only near the top, when there is one and none is loading", () => {
    const onLoadOlder = vi.fn();
    const { scrollBox, rerender, view } = renderList({ messages: messages(100), onLoadOlder, hasOlder: true });
    const scrollTo = (top: number) => {
      scrollBox().scrollTop = top;
      fireEvent.scroll(scrollBox());
    };
    scrollTo(240);
    expect(onLoadOlder).not.toHaveBeenCalled();
    scrollTo(239);
    expect(onLoadOlder).toHaveBeenCalledTimes(1);
    rerender({ messages: messages(100), onLoadOlder, hasOlder: true, isLoadingOlder: true });
    expect(view.container.querySelector(".ml-loading-older")?.textContent).toBe("Loading earlier messages…");
    scrollTo(10);
    expect(onLoadOlder).toHaveBeenCalledTimes(1);
    rerender({ messages: messages(100), onLoadOlder, hasOlder: false });
    scrollTo(10);
    expect(onLoadOlder).toHaveBeenCalledTimes(1);
  });

  it("asks for the next older page when one has come while the reader is at the top, without a scroll", () => {
    const onLoadOlder = vi.fn();
    const { scrollBox, rerender } = renderList({ messages: messages(100), onLoadOlder, hasOlder: true, isLoadingOlder: true });
    scrollBox().scrollTop = 0;
    fireEvent.scroll(scrollBox());
    expect(onLoadOlder).not.toHaveBeenCalled();
    rerender({ messages: messages(150, -50), onLoadOlder, hasOlder: true, isLoadingOlder: false });
    expect(onLoadOlder).toHaveBeenCalledTimes(1);
  });

  it("draws and lays out the rows above the view while the page is idle, twenty beyond those drawn for it", async () => {
    // Rows laid out in the page are 90 pixels high, not the 60 estimated.
    const rect = vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      return DOMRect.fromRect({ height: this.classList.contains("ml-row") ? 90 : 0 });
    });
    try {
      const { ids, view } = renderList({ messages: messages(200) });
      const sizer = () => view.container.querySelector<HTMLElement>(".ml-rows")?.style.height;
      const estimated = 200 * 60 + scrollRules.paddingTopPx + scrollRules.paddingBottomPx;
      // Only rows drawn ahead are sized here: the test DOM makes no resize observations.
      await waitFor(() => expect(sizer()).toBe(`${estimated + 20 * 30}px`));
      const drawn = ids();
      await flushRenders();
      await flushRenders();
      expect(ids()).toEqual(drawn);
      expect(sizer()).toBe(`${estimated + 20 * 30}px`);
      expect(drawn.length).toBeLessThanOrEqual(VIEW_HEIGHT / 60 + 2 * 12 + 20 + 1);
    } finally {
      rect.mockRestore();
    }
  });

  describe("what a row holds outside it", () => {
    const own = () => messages(100).map((message) => ({ ...message, memberId: "mem_me" }));
    const bottom = 6000 - VIEW_HEIGHT;

    it("an edit under way comes back as it was when its row scrolls out of view and back", async () => {
      const { scrollTo, row, hoverAction } = renderList({ messages: own() });
      hoverAction("msg_98", "Edit");
      fireEvent.change(screen.getByRole("textbox", { name: "Edit message" }), { target: { value: "half an edit" } });
      // Away from the editor, which would keep its row drawn while it holds the focus.
      act(() => (document.activeElement as HTMLElement).blur());
      scrollTo(0);
      await waitFor(() => expect(row("msg_98")).toBeNull());
      scrollTo(bottom);
      await waitFor(() => expect(row("msg_98")).not.toBeNull());
      const editor = within(row("msg_98")!).getByRole<HTMLTextAreaElement>("textbox", { name: "Edit message" });
      expect(editor.value).toBe("half an edit");
      fireEvent.click(within(row("msg_98")!).getByRole("button", { name: "Cancel" }));
      expect(within(row("msg_98")!).queryByRole("textbox")).toBeNull();
    });

    it("a save under way stays under way when its row scrolls out of view and back, so it is not sent twice", async () => {
      const { api, scrollTo, row, hoverAction } = renderList({ messages: own() });
      const reply = deferred<unknown>();
      api.handle("PATCH", "/messages/msg_98", () => reply.promise);
      hoverAction("msg_98", "Edit");
      fireEvent.change(screen.getByRole("textbox", { name: "Edit message" }), { target: { value: "edited" } });
      fireEvent.click(within(row("msg_98")!).getByRole("button", { name: "Save" }));
      act(() => (document.activeElement as HTMLElement).blur());
      scrollTo(0);
      await waitFor(() => expect(row("msg_98")).toBeNull());
      scrollTo(bottom);
      await waitFor(() => expect(row("msg_98")).not.toBeNull());
      expect(within(row("msg_98")!).getByRole<HTMLButtonElement>("button", { name: "Save" }).disabled).toBe(true);
      await settleInAct(() => reply.resolve({}));
      await waitFor(() => expect(within(row("msg_98")!).queryByRole("textbox")).toBeNull());
      expect(api.callsTo("PATCH", "/messages/msg_98")).toHaveLength(1);
    });

    it("a thread's root, in the channel's list and in the thread pane, is edited only where Edit was pressed", async () => {
      const [root, reply] = own().slice(0, 2) as [Message, Message];
      const base = { meMemberId: "mem_me", onOpenThread: () => undefined, canModerate: false, hasOlder: false, isLoadingOlder: false };
      render(
        <>
          <section aria-label="channel">
            <MessageList {...base} messages={[root]} inThread={false} />
          </section>
          <section aria-label="thread">
            <MessageList {...base} messages={[root, { ...reply, parentId: root.id }]} inThread />
          </section>
        </>,
        { wrapper: listEnvironment().wrapper },
      );
      const list = (name: string) => screen.getByRole("region", { name });
      const rootIn = (name: string) => list(name).querySelector<HTMLElement>(`.msg[data-message-id="${root.id}"]`);
      const edit = (name: string) => {
        fireEvent.mouseOver(rootIn(name)!);
        fireEvent.click(within(rootIn(name)!).getByRole("button", { name: "Edit" }));
      };
      // Rows above the view are drawn from the frame after the first.
      await waitFor(() => expect(rootIn("thread")).not.toBeNull());
      const editors = () => screen.queryAllByRole("textbox", { name: "Edit message" });
      edit("channel");
      expect(editors()).toHaveLength(1);
      expect(within(list("channel")).getByRole("textbox", { name: "Edit message" })).toBe(document.activeElement);
      fireEvent.change(editors()[0]!, { target: { value: "half an edit" } });

      // Pressed in the pane too: the one edit moves there with what was typed.
      edit("thread");
      expect(editors()).toHaveLength(1);
      const moved = within(list("thread")).getByRole<HTMLTextAreaElement>("textbox", { name: "Edit message" });
      expect(moved.value).toBe("half an edit");
      expect(moved).toBe(document.activeElement);
    });

    it("a report being written stays open, as it was, when its row scrolls out of view", async () => {
      const { scrollTo, row, hoverAction } = renderList({ messages: messages(100) });
      await waitFor(() => {
        fireEvent.mouseOver(row("msg_98")!);
        expect(within(row("msg_98")!).queryByRole("button", { name: "Report this message" })).not.toBeNull();
      });
      hoverAction("msg_98", "Report this message");
      fireEvent.click(screen.getByRole("radio", { name: "Spam or a scam" }));
      fireEvent.change(screen.getByLabelText(/More detail/), { target: { value: "the same link again" } });
      scrollTo(0);
      await waitFor(() => expect(row("msg_98")).toBeNull());
      const dialog = screen.getByRole("dialog", { name: "Report" });
      expect(within(dialog).getByLabelText<HTMLTextAreaElement>(/More detail/).value).toBe("the same link again");
      expect(within(dialog).getByRole<HTMLInputElement>("radio", { name: "Spam or a scam" }).checked).toBe(true);
    });
  });

  describe("by keyboard", () => {
    const rowOf = (element: Element | null) => element?.closest(".ml-row")?.querySelector(".msg")?.getAttribute("data-message-id");
    const focusedRow = () => rowOf(document.activeElement);
    const barRows = (container: HTMLElement) => [...container.querySelectorAll(".msg-hoverbar")].map((bar) => rowOf(bar));
    const tabStops = (container: HTMLElement) =>
      [...container.querySelectorAll<HTMLElement>(".ml-row")]
        .filter((element) => element.tabIndex === 0)
        .map((element) => rowOf(element.firstElementChild));
    const press = (key: string) => fireEvent.keyDown(document.activeElement!, { key });
    const focus = (element: Element | null | undefined) => act(() => (element as HTMLElement).focus());

    it("the list is one tab stop, the newest row in view; focus moves with the list keys and the bar follows", () => {
      const { view, row } = renderList({ messages: messages(100) });
      expect(tabStops(view.container)).toEqual(["msg_99"]);
      focus(row("msg_99")!.closest(".ml-row"));
      expect(focusedRow()).toBe("msg_99");
      expect(barRows(view.container)).toEqual(["msg_99"]);
      press("ArrowUp");
      press("ArrowUp");
      expect(focusedRow()).toBe("msg_97");
      expect(barRows(view.container)).toEqual(["msg_97"]);
      expect(tabStops(view.container)).toEqual(["msg_97"]);
      press("ArrowDown");
      expect(focusedRow()).toBe("msg_98");
      press("End");
      expect(focusedRow()).toBe("msg_99");
      press("ArrowDown");
      expect(focusedRow()).toBe("msg_99");
    });

    it("the focused row stays drawn while the list scrolls away from it", async () => {
      const { row, scrollTo } = renderList({ messages: messages(100) });
      focus(row("msg_99")!.closest(".ml-row"));
      scrollTo(0);
      await waitFor(() => expect(row("msg_0")).not.toBeNull());
      expect(row("msg_98")).toBeNull();
      expect(focusedRow()).toBe("msg_99");
    });

    it("Tab from a focused row reaches its actions first, and Escape there goes back to the row", () => {
      const { view, row } = renderList({ messages: messages(100) });
      const rowElement = row("msg_99")!.closest(".ml-row") as HTMLElement;
      focus(rowElement);
      const firstFocusable = rowElement.querySelector(".msg")!.querySelector("button");
      expect(firstFocusable?.getAttribute("title")).toBe("React 👍");
      focus(firstFocusable);
      expect(barRows(view.container)).toEqual(["msg_99"]);
      press("Escape");
      expect(document.activeElement).toBe(rowElement);
    });

    it("the pointer shows the bar where it is, and leaving the list gives it back to the focused row", () => {
      const { view, row } = renderList({ messages: messages(100) });
      focus(row("msg_99")!.closest(".ml-row"));
      fireEvent.mouseOver(row("msg_95")!);
      expect(barRows(view.container)).toEqual(["msg_95"]);
      fireEvent.mouseLeave(view.container.querySelector(".ml-rows")!);
      expect(barRows(view.container)).toEqual(["msg_99"]);
      act(() => (document.activeElement as HTMLElement).blur());
      expect(barRows(view.container)).toEqual([]);
    });

    it("a row clicked into shows its bar only while the pointer is over it", async () => {
      const { view, row } = renderList({ messages: messages(100) });
      const rowElement = row("msg_97")!.closest(".ml-row") as HTMLElement;
      fireEvent.mouseOver(row("msg_97")!);
      fireEvent.mouseDown(row("msg_97")!);
      focus(rowElement);
      expect(barRows(view.container)).toEqual(["msg_97"]);
      fireEvent.mouseLeave(view.container.querySelector(".ml-rows")!);
      expect(barRows(view.container)).toEqual([]);
      expect(tabStops(view.container)).toEqual(["msg_97"]);
      // A key press comes in a task of its own, after the click's.
      await new Promise((resolve) => setTimeout(resolve, 0));
      press("ArrowDown");
      expect(barRows(view.container)).toEqual(["msg_98"]);
    });

    it("the arrows inside an editor move its caret, not the focus; closing it gives the focus back to its row", () => {
      const own = messages(100).map((message) => ({ ...message, memberId: "mem_me" }));
      const { row } = renderList({ messages: own });
      fireEvent.mouseOver(row("msg_99")!);
      fireEvent.click(within(row("msg_99")!).getByRole("button", { name: "Edit" }));
      const editor = screen.getByRole("textbox", { name: "Edit message" });
      focus(editor);
      press("ArrowUp");
      expect(document.activeElement).toBe(editor);
      // Cancel pressed by key: a click without a pointer's count.
      fireEvent.click(within(row("msg_99")!).getByRole("button", { name: "Cancel" }), { detail: 0 });
      expect(document.activeElement).toBe(row("msg_99")!.closest(".ml-row"));
    });
  });
});
