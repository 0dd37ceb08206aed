import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ClientDepsProvider, type Message } from "../state/index.ts";
import { FakeApi } from "../state/testing/fakeApi.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { MessageList, type MessageListProps } from "./MessageList.tsx";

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
afterEach(cleanup);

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

function renderList(props: Partial<MessageListProps>) {
  const api = new FakeApi().handle("GET", "/me", () => ({ memberId: "mem_me" })).handle("GET", "/tasks", () => ({ tasks: [] }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const deps = { api, bus: new FakeBus() };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MemoryRouter>
      <QueryClientProvider client={client}>
        <ClientDepsProvider value={deps}>{children}</ClientDepsProvider>
      </QueryClientProvider>
    </MemoryRouter>
  );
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
  return { view, ids, scrollBox, rerender: (next: Partial<MessageListProps>) => view.rerender(<MessageList {...all} {...next} />) };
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
});
