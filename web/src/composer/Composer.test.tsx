import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import type { Attachment } from "../messages/index.ts";
import { shellStore } from "../shell/index.ts";
import { uiStore } from "../state/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { flushRenders, settleInAct, stateFixture } from "../state/testing/renderState.ts";
import { Composer, type ComposerProps } from "./Composer.tsx";
import { loadDraft, saveDraft } from "./drafts.ts";

const people = Array.from({ length: 12 }, (_, i) => ({ memberId: `p${i}`, handle: `person${i}`, name: `P ${i}` }));

beforeEach(() => {
  uiStore.getState().setDirectory([{ memberId: "a1", handle: "kimbot", name: "Kim", kind: "agent" }, ...people]);
});

afterEach(() => {
  cleanup();
  localStorage.clear();
  uiStore.getState().setDirectory([]);
  shellStore.setState({ platform: null });
  vi.useRealTimers();
});

function setup(props: Partial<ComposerProps> = {}, spectator = false) {
  const f = stateFixture();
  f.api.handle("GET", "/me", () => ({ memberId: "me1", workspaceId: "w1", workspaces: [], user: {}, spectator }));
  const sent: [string, Attachment[]][] = [];
  const base: ComposerProps = {
    placeholder: "Message #general",
    conversationId: "c1",
    onSend: (text, attachments) => {
      sent.push([text, attachments]);
      return Promise.resolve();
    },
    ...props,
  };
  const Wrapper = f.wrapper;
  const view = render(
    <Wrapper>
      <Composer {...base} />
    </Wrapper>,
  );
  const rerender = (next: Partial<ComposerProps>) =>
    view.rerender(
      <Wrapper>
        <Composer {...base} {...next} />
      </Wrapper>,
    );
  return { f, sent, rerender };
}

const box = () => screen.getByLabelText<HTMLTextAreaElement>("Message");

function type(text: string, caret = text.length) {
  fireEvent.change(box(), { target: { value: text, selectionStart: caret, selectionEnd: caret } });
}

const press = (key: string, extra: object = {}) => fireEvent.keyDown(box(), { key, ...extra });

describe("drafts", () => {
  it("switching channels and back restores each unsent text", async () => {
    const { rerender } = setup();
    type("for the first");
    rerender({ conversationId: "c2" });
    await flushRenders();
    expect(box().value).toBe("");
    type("for the second");
    rerender({ conversationId: "c1" });
    await flushRenders();
    expect(box().value).toBe("for the first");
    expect(loadDraft("c2")?.body).toBe("for the second");
  });

  it("shows the stored draft when it opens", async () => {
    saveDraft("thread:m1", "half a reply");
    setup({ draftScope: "thread:m1" });
    await flushRenders();
    expect(box().value).toBe("half a reply");
  });
});

describe("sending", () => {
  it("Enter sends the trimmed text once, even pressed twice, then clears the box and the draft", async () => {
    const gate = deferred<undefined>();
    const onSend = vi.fn(() => gate.promise);
    setup({ onSend });
    type("  hello  ");
    press("Enter");
    press("Enter");
    expect(onSend).toHaveBeenCalledTimes(1);
    expect(onSend).toHaveBeenCalledWith("hello", []);
    expect(screen.getByRole("button", { name: /Send/ }).className).toBe("send dim");
    await settleInAct(() => gate.resolve(undefined));
    await flushRenders();
    expect(box().value).toBe("");
    expect(loadDraft("c1")).toBeNull();
  });

  it.each([
    ["isComposing", { isComposing: true }],
    ["key code 229", { keyCode: 229 }],
  ])("Enter during input-method composition (%s) does not send", (_case, extra) => {
    const { sent } = setup();
    type("안녕");
    press("Enter", extra);
    expect(sent).toEqual([]);
  });

  it("a failed send keeps the text and the draft", async () => {
    setup({ onSend: () => Promise.reject(new ApiError(500, {})) });
    type("keep me");
    press("Enter");
    await flushRenders();
    expect(box().value).toBe("keep me");
    expect(loadDraft("c1")?.body).toBe("keep me");
  });

  it("a failed send says so under the box until the next edit or send, keeping the text", async () => {
    let fail = true;
    setup({ onSend: () => (fail ? Promise.reject(new ApiError(502, {})) : Promise.resolve()) });
    const notSent = () => screen.queryByRole("alert")?.textContent ?? null;
    type("keep me");
    press("Enter");
    await flushRenders();
    expect(notSent()).toBe("Message not sent. Server error (502). Try again.");
    expect(box().value).toBe("keep me");
    type("keep me!");
    expect(notSent()).toBeNull();
    press("Enter");
    await flushRenders();
    expect(notSent()).not.toBeNull();
    fail = false;
    press("Enter");
    expect(notSent()).toBeNull();
    await flushRenders();
    expect(notSent()).toBeNull();
    expect(box().value).toBe("");
  });

  it("a send that fails after the user moved to another conversation says nothing there", async () => {
    const gate = deferred<undefined>();
    const { rerender } = setup({ onSend: () => gate.promise });
    type("sent from c1");
    press("Enter");
    rerender({ conversationId: "c2", onSend: () => gate.promise });
    await flushRenders();
    await settleInAct(() => gate.reject(new ApiError(502, {})));
    await flushRenders();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(loadDraft("c1")?.body).toBe("sent from c1");
  });

  it("a conversation left during the send loses only its own draft", async () => {
    const gate = deferred<undefined>();
    const { rerender } = setup({ onSend: () => gate.promise });
    saveDraft("c2", "waiting in c2");
    type("sent from c1");
    press("Enter");
    rerender({ conversationId: "c2", onSend: () => gate.promise });
    await flushRenders();
    await settleInAct(() => gate.resolve(undefined));
    await flushRenders();
    expect(box().value).toBe("waiting in c2");
    expect(loadDraft("c1")).toBeNull();
  });

  it("text typed and files attached during the send stay with their draft; only what was sent leaves", async () => {
    const gate = deferred<undefined>();
    const { f } = setup({ onSend: () => gate.promise });
    const attachment = (key: string) => ({ key, name: `${key}.txt`, size: 1, contentType: "text/plain", url: `/files/${key}` });
    f.api.handle("POST", "/uploads", () => attachment("sent"));
    fireEvent.change(screen.getByLabelText("Attach files"), { target: { files: [new File(["x"], "sent.txt")] } });
    await flushRenders();
    type("first message");
    press("Enter");
    type("second, typed while the first was sending");
    f.api.handle("POST", "/uploads", () => attachment("later"));
    fireEvent.change(screen.getByLabelText("Attach files"), { target: { files: [new File(["x"], "later.txt")] } });
    await flushRenders();
    await settleInAct(() => gate.resolve(undefined));
    await flushRenders();
    expect(box().value).toBe("second, typed while the first was sending");
    expect(loadDraft("c1")?.body).toBe("second, typed while the first was sending");
    expect(screen.queryByText("sent.txt")).toBeNull();
    expect(screen.getByText("later.txt")).toBeTruthy();
  });

  it("a conversation left during the send keeps its draft when more was typed after Enter", async () => {
    const gate = deferred<undefined>();
    const { rerender } = setup({ onSend: () => gate.promise });
    type("sent from c1");
    press("Enter");
    type("sent from c1, and more");
    rerender({ conversationId: "c2", onSend: () => gate.promise });
    await flushRenders();
    await settleInAct(() => gate.resolve(undefined));
    await flushRenders();
    expect(loadDraft("c1")?.body).toBe("sent from c1, and more");
  });

  it("a send that ends after the composer went away clears its draft", async () => {
    const gate = deferred<undefined>();
    setup({ onSend: () => gate.promise });
    type("sent, then the page closed");
    press("Enter");
    cleanup();
    await settleInAct(() => gate.resolve(undefined));
    expect(loadDraft("c1")).toBeNull();
  });
});

describe("mention suggestions", () => {
  const options = () => screen.queryAllByRole("option").map((option) => option.textContent);

  it("an at sign after a space lists nine, everyone first; Down wraps; Tab picks with one space", () => {
    vi.useFakeTimers();
    setup();
    type("hi @");
    expect(options()).toHaveLength(9);
    expect(options()[0]).toBe("@everyoneEveryone in this conversationbroadcast");
    expect(options()[1]).toBe("@kimbotKimagent");
    expect(box().getAttribute("aria-autocomplete")).toBe("list");
    expect(box().getAttribute("aria-activedescendant")).toBe("composer-mention-opt-0");
    press("ArrowUp");
    expect(box().getAttribute("aria-activedescendant")).toBe("composer-mention-opt-8");
    press("ArrowDown");
    press("ArrowDown");
    press("Tab");
    expect(box().value).toBe("hi @kimbot ");
    expect(screen.queryByRole("listbox")).toBeNull();
    act(() => {
      vi.runAllTimers();
    });
    expect(box().selectionStart).toBe("hi @kimbot ".length);
  });

  it.each([
    ["right after a letter", "mail@"],
    ["a query nobody matches", "hi @zzz"],
  ])("%s lists nothing, and Enter sends", (_case, text) => {
    const { sent } = setup();
    type(text);
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(box().getAttribute("aria-autocomplete")).toBe("none");
    press("Enter");
    expect(sent).toHaveLength(1);
  });

  it("Enter picks instead of sending, Escape closes", () => {
    const { sent } = setup();
    type("@kim");
    press("Enter");
    expect(box().value).toBe("@kimbot ");
    type("@kimbot and @per");
    press("Escape");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(sent).toEqual([]);
  });
});

describe("formatting", () => {
  it("Cmd+K with no selection inserts [text](url) with url selected", () => {
    vi.useFakeTimers();
    setup();
    type("see ");
    press("k", { metaKey: true });
    act(() => {
      vi.runAllTimers();
    });
    expect(box().value).toBe("see [text](url)");
    expect([box().selectionStart, box().selectionEnd]).toEqual([11, 14]);
  });

  it.each([
    ["macOS", "macos", "⌘", { metaKey: true }],
    ["Linux", "linux", "Ctrl+", { ctrlKey: true }],
  ])("on %s the format bar names its keys, and they work", (_platform, platform, modifier, keys) => {
    vi.useFakeTimers();
    shellStore.getState().setPlatform(platform);
    setup();
    const titles = screen.getAllByRole("button").filter((button) => button.classList.contains("fb-btn"));
    expect(titles.map((button) => button.getAttribute("title"))).toEqual([
      `Bold (${modifier}B)`,
      `Italic (${modifier}I)`,
      `Code (${modifier}E)`,
      "List",
      `Link (${modifier}K)`,
      "Mention",
    ]);
    type("a b c");
    for (const [start, key] of [
      [0, "b"],
      [6, "i"],
      [10, "e"],
    ] as const) {
      box().setSelectionRange(start, start + 1);
      press(key, keys);
      act(() => {
        vi.runAllTimers();
      });
    }
    expect(box().value).toBe("**a** *b* `c`");
  });

  it("the format bar's bold wraps the selection", () => {
    vi.useFakeTimers();
    setup();
    type("make this bold");
    box().setSelectionRange(10, 14);
    fireEvent.mouseDown(screen.getByRole("button", { name: "Bold (Ctrl+B)" }));
    act(() => {
      vi.runAllTimers();
    });
    expect(box().value).toBe("make this **bold**");
    expect([box().selectionStart, box().selectionEnd]).toEqual([12, 16]);
  });

  it("the emoji picker inserts at the caret and closes", () => {
    setup();
    type("yay ");
    fireEvent.click(screen.getByRole("button", { name: "Emoji picker" }));
    fireEvent.click(screen.getByRole("button", { name: "🎉" }));
    expect(box().value).toBe("yay 🎉");
    expect(screen.getByRole("button", { name: "Emoji picker" }).getAttribute("aria-expanded")).toBe("false");
  });

  it.each<[string, () => void]>([
    ["a press outside", () => fireEvent.mouseDown(document.body)],
    ["Escape", () => fireEvent.keyDown(document, { key: "Escape" })],
  ])("%s closes the emoji picker", (_case, dismiss) => {
    setup();
    const button = screen.getByRole("button", { name: "Emoji picker" });
    fireEvent.click(button);
    fireEvent.mouseDown(button);
    expect(button.getAttribute("aria-expanded")).toBe("true");
    act(dismiss);
    expect(button.getAttribute("aria-expanded")).toBe("false");
  });
});

describe("uploads", () => {
  const file = new File(["hello"], "notes.txt", { type: "text/plain" });
  const choose = async () => {
    fireEvent.change(screen.getByLabelText("Attach files"), { target: { files: [file] } });
    await flushRenders();
  };

  it("an uploaded file becomes a chip that goes with the message, and can be removed", async () => {
    const { f, sent } = setup();
    const attachment = { key: "u1", name: "notes.txt", size: 5, contentType: "text/plain", url: "/files/u1" };
    f.api.handle("POST", "/uploads", () => attachment);
    await choose();
    expect(screen.getByText("notes.txt")).toBeTruthy();
    type("see file");
    press("Enter");
    await flushRenders();
    expect(sent).toEqual([["see file", [attachment]]]);

    await choose();
    fireEvent.click(screen.getByRole("button", { name: "Remove attachment notes.txt" }));
    expect(screen.queryByText("notes.txt")).toBeNull();
  });

  it.each([
    ["storage is full", new ApiError(413, { error: "storage_quota_exceeded" }), "Storage is full. Manage storage"],
    ["another failure", new ApiError(500, {}), "File upload failed. Please try again."],
  ])("%s", async (_case, error, line) => {
    const { f } = setup();
    f.api.handle("POST", "/uploads", () => Promise.reject(error));
    await choose();
    expect(screen.getByRole("status").textContent).toBe(line);
  });

  it("a storage-full line links to the account site's storage page in a new context", async () => {
    const { f } = setup();
    f.api.handle("POST", "/uploads", () => Promise.reject(new ApiError(413, { error: "storage_quota_exceeded" })));
    await choose();
    const link = screen.getByRole("link", { name: "Manage storage" });
    expect(new URL(link.getAttribute("href")!).pathname).toBe("/account/storage");
    expect(link.getAttribute("target")).toBe("_blank");
    expect(link.getAttribute("rel")).toContain("noreferrer");
  });
});

describe("spectators", () => {
  it("see only the notice", async () => {
    setup({}, true);
    expect(await screen.findByText(/You're watching a live workspace/)).toBeTruthy();
    expect(screen.getByRole("link", { name: "Get Vorsanta" })).toBeTruthy();
    expect(screen.queryByLabelText("Message")).toBeNull();
  });
});

describe("prefill", () => {
  it("fills an empty box, and a fresh nonce fills it again with the same text", () => {
    vi.useFakeTimers();
    const { rerender } = setup();
    rerender({ prefill: { text: "@kimbot hello", nonce: 1 } });
    expect(box().value).toBe("@kimbot hello");
    act(() => {
      vi.runAllTimers();
    });
    expect(box().selectionStart).toBe("@kimbot hello".length);
    type("");
    rerender({ prefill: { text: "@kimbot hello", nonce: 2 } });
    expect(box().value).toBe("@kimbot hello");
  });

  it("goes in at the caret of a typed draft, which stays in the box and in its stored copy", () => {
    vi.useFakeTimers();
    const { rerender } = setup();
    type("before after");
    box().setSelectionRange(6, 6);
    rerender({ prefill: { text: "@kimbot hello", nonce: 1 } });
    expect(box().value).toBe("before @kimbot hello after");
    act(() => {
      vi.runAllTimers();
    });
    expect(box().selectionStart).toBe("before @kimbot hello".length);
    expect(loadDraft("c1")?.body).toBe("before @kimbot hello after");
  });

  it("the same suggestion taken again while the box holds it adds nothing", () => {
    vi.useFakeTimers();
    const { rerender } = setup();
    rerender({ prefill: { text: "@kimbot hello", nonce: 1 } });
    rerender({ prefill: { text: "@kimbot hello", nonce: 2 } });
    expect(box().value).toBe("@kimbot hello");
    expect(loadDraft("c1")?.body).toBe("@kimbot hello");
  });

  it("a box mounted again with the same prefill keeps its draft", async () => {
    saveDraft("c1", "my own words");
    setup({ prefill: { text: "@kimbot hello", nonce: 1 } });
    await flushRenders();
    expect(box().value).toBe("my own words");
  });
});
