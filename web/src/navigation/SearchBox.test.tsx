import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { shellStore } from "../shell/index.ts";
import { ClientDepsProvider } from "../state/index.ts";
import { FakeApi } from "../state/testing/fakeApi.ts";
import { FakeBus } from "../state/testing/fakeBus.ts";
import { me } from "../state/testing/fixtures.ts";
import { SearchBox } from "./SearchBox.tsx";
import type { SearchMatch } from "./searchMatch.ts";

function Location() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

const launch: SearchMatch = {
  id: "msg_1",
  bodyMd: "Cutting the <b>beta</b> branch on Thursday.",
  ts: "2026-03-05T10:00:00Z",
  conversation: { id: "c_release", kind: "channel", name: "release", otherMemberId: null },
  author: { name: "Chen Wei", handle: "chen" },
};
const direct: SearchMatch = {
  ...launch,
  id: "msg_2",
  bodyMd: "the beta copy",
  conversation: { id: "d_1", kind: "dm", name: "Ben", otherMemberId: "m_ben" },
  author: null,
};

function setup(reply: (query: string) => unknown) {
  const api = new FakeApi().handle("GET", "/me", () => me()).handle("GET", "/search", (call) => reply(call.query.get("q") ?? ""));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const deps = { api, bus: new FakeBus() };
  render(
    <QueryClientProvider client={client}>
      <ClientDepsProvider value={deps}>
        <MemoryRouter initialEntries={["/board"]}>
          <SearchBox />
          <div className="composer">
            <textarea aria-label="composer" />
          </div>
          <Location />
        </MemoryRouter>
      </ClientDepsProvider>
    </QueryClientProvider>,
  );
  const input = screen.getByRole("searchbox", { name: "Search messages" });
  const type = async (text: string) => {
    fireEvent.focus(input);
    fireEvent.change(input, { target: { value: text } });
    await act(() => vi.advanceTimersByTimeAsync(220));
  };
  return { api, input, type };
}

describe("SearchBox", () => {
  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    shellStore.setState({ platform: null });
  });

  it("shows a match whose reply leaves out its conversation, body and author", async () => {
    const { type } = setup(() => ({ matches: [{ id: "msg_3", ts: "2026-03-05T10:00:00Z" }, { bodyMd: "no id" }, "beta"] }));
    await type("beta");
    const rows = document.querySelectorAll(".search-row");
    expect(rows).toHaveLength(1);
    expect(rows[0]?.querySelector(".search-row-conv")?.textContent).toBe("—");
    expect(rows[0]?.querySelector(".search-row-author")?.textContent).toBe("unknown");
    expect(rows[0]?.querySelector(".search-row-body")?.textContent).toBe("");
    fireEvent.click(rows[0]!);
    expect(screen.getByTestId("path").textContent).toBe("/board");
  });

  it("asks for a short text to be longer and sends nothing", async () => {
    const { api, type } = setup(() => ({ matches: [] }));
    await type("b");
    expect(screen.getByText("Type at least 2 characters…")).toBeTruthy();
    expect(api.callsTo("GET", "/search")).toHaveLength(0);
  });

  it("shows matches with the snippet marked and escaped, and opens the chosen one with Enter", async () => {
    const { api, input, type } = setup(() => ({ matches: [launch, direct] }));
    await type(" beta ");
    expect(api.callsTo("GET", "/search").map((call) => call.query.toString())).toEqual(["q=beta&limit=12"]);
    const rows = document.querySelectorAll(".search-row");
    expect(rows).toHaveLength(2);
    expect(rows[0]?.className).toBe("search-row active");
    expect(rows[0]?.querySelector(".search-row-conv")?.textContent).toBe("#release");
    expect(rows[0]?.querySelector(".search-row-handle")?.textContent).toBe(" @chen");
    expect(rows[0]?.querySelector(".search-row-body")?.innerHTML).toBe(
      "Cutting the &lt;b&gt;<mark>beta</mark>&lt;/b&gt; branch on Thursday.",
    );
    expect(rows[1]?.querySelector(".search-row-conv")?.textContent).toBe("Direct message");
    expect(rows[1]?.querySelector(".search-row-author")?.textContent).toBe("unknown");

    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(screen.getByTestId("path").textContent).toBe("/d/m_ben");
    expect((input as HTMLInputElement).value).toBe("");
    expect(document.querySelector(".search-panel")).toBeNull();
  });

  it.each([
    ["while composing", { isComposing: true }],
    ["with WebKit's commit key code", { keyCode: 229 }],
  ])("neither moves nor opens on keys an input method takes (%s)", async (_case, composing) => {
    const { input, type } = setup(() => ({ matches: [launch, direct] }));
    await type("beta");
    fireEvent.keyDown(input, { key: "ArrowDown", ...composing });
    fireEvent.keyDown(input, { key: "Enter", ...composing });
    expect(screen.getByTestId("path").textContent).toBe("/board");
    expect(document.querySelectorAll(".search-row")[0]?.className).toBe("search-row active");
  });

  it("says when nothing matched, and shows a failure while keeping the typed text", async () => {
    const { type, input } = setup((query) => {
      if (query === "nothing") return { matches: [] };
      throw new ApiError(500, { error: "http_500" });
    });
    await type("nothing");
    expect(screen.getByText("No matches for “nothing”.")).toBeTruthy();
    await type("broken");
    expect(screen.getByRole("alert").textContent).toBe("Server error (500). Try again.");
    expect((input as HTMLInputElement).value).toBe("broken");
  });

  it("after a failed search, the arrows and Enter open no match of the query before", async () => {
    const { type, input } = setup((query) => {
      if (query === "beta") return { matches: [launch, direct] };
      throw new ApiError(500, { error: "http_500" });
    });
    await type("beta");
    expect(document.querySelectorAll(".search-row")).toHaveLength(2);
    await type("broken");
    expect(screen.getByRole("alert")).toBeTruthy();
    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(screen.getByTestId("path").textContent).toBe("/board");
    expect(document.querySelectorAll(".search-row")).toHaveLength(0);
  });

  it.each([
    ["macOS", "macos", "Search messages…  ⌘K", { metaKey: true }],
    ["Linux", "linux", "Search messages…  Ctrl K", { ctrlKey: true }],
  ])("on %s the box names the key that focuses it", (_platform, platform, placeholder, keys) => {
    shellStore.getState().setPlatform(platform);
    const { input } = setup(() => ({ matches: [] }));
    expect(input.getAttribute("placeholder")).toBe(placeholder);
    fireEvent.keyDown(document.body, { key: "k", ...keys });
    expect(document.activeElement).toBe(input);
  });

  it("takes the focus on Command or Control with K, except inside the composer", () => {
    const { input } = setup(() => ({ matches: [] }));
    const composer = screen.getByRole("textbox", { name: "composer" });
    composer.focus();
    composer.addEventListener("keydown", (event) => event.preventDefault());
    fireEvent.keyDown(composer, { key: "k", metaKey: true });
    expect(document.activeElement).toBe(composer);
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    expect(document.activeElement).toBe(input);
  });

  it("shows the shortcut hint only while the whole placeholder fits the box, checked again as the box changes size", () => {
    shellStore.getState().setPlatform("linux");
    const observers: (() => void)[] = [];
    vi.stubGlobal(
      "ResizeObserver",
      class {
        constructor(private readonly notify: () => void) {}
        observe() {
          observers.push(this.notify);
        }
        disconnect() {}
      },
    );
    // The hidden copy of the hinted placeholder is 180 pixels wide; the box starts wider.
    let boxWidth = 240;
    vi.spyOn(Element.prototype, "scrollWidth", "get").mockImplementation(function (this: Element) {
      return this.classList.contains("topbar-search-measure") ? 180 : 0;
    });
    vi.spyOn(Element.prototype, "clientWidth", "get").mockImplementation(function (this: Element) {
      return this.classList.contains("topbar-search-input") ? boxWidth : 0;
    });
    try {
      const { input } = setup(() => ({ matches: [] }));
      const resized = (width: number) => {
        boxWidth = width;
        act(() => observers.forEach((notify) => notify()));
        return input.getAttribute("placeholder");
      };
      expect(input.getAttribute("placeholder")).toBe("Search messages…  Ctrl K");
      expect(resized(179)).toBe("Search messages…");
      expect(resized(180)).toBe("Search messages…  Ctrl K");
    } finally {
      vi.unstubAllGlobals();
      vi.restoreAllMocks();
    }
  });
});
