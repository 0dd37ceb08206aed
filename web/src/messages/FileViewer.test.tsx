import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SHELL_GLOBAL } from "../api/shellGlobal.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { uiStore } from "../state/index.ts";
import { settleInAct } from "../state/testing/renderState.ts";
import { AttachmentList } from "./AttachmentList.tsx";
import type { Attachment } from "./attachments.ts";
import { FileViewer } from "./FileViewer.tsx";

afterEach(() => {
  act(() => uiStore.getState().closeViewer());
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const file = (key: string, name: string, contentType: string, size = 0): Attachment => ({
  key,
  name,
  contentType,
  size,
  url: `/files/${key}`,
});

const shot1 = file("k1", "shot1.png", "image/png", 2048);
const shot2 = file("k2", "shot2.png", "image/png");
const spec = file("k3", "spec.pdf", "application/pdf", 5 * 1024 * 1024);
const message = [shot1, spec, shot2];

function renderMessage(files: readonly Attachment[] = message) {
  return render(
    <>
      <AttachmentList files={files} />
      <FileViewer />
    </>,
  );
}

const dialog = () => screen.queryByRole("dialog");
const meta = () => document.querySelector(".fv-meta")?.textContent;
const press = (key: string) => fireEvent.keyDown(document.activeElement ?? document.body, { key });

describe("AttachmentList", () => {
  it("shows pictures as tiles first and other files as typed rows", () => {
    renderMessage();
    const tiles = [...document.querySelectorAll(".att-images .att-image")];
    expect(tiles.map((tile) => tile.getAttribute("title"))).toEqual(["shot1.png · 2 KB", "shot2.png"]);
    expect(tiles[1]?.querySelector(".att-image-size")).toBeNull();
    expect(tiles[0]?.querySelector("img")?.getAttribute("loading")).toBe("lazy");

    const rows = [...document.querySelectorAll(".att-files .att-file")];
    expect(rows).toHaveLength(1);
    expect(rows[0]?.getAttribute("title")).toBe("application/pdf");
    expect([...rows[0]!.querySelector(".att-file-icon")!.classList]).toEqual(
      expect.arrayContaining(["att-file-icon", "bg-red-50", "text-red-600"]),
    );
    expect(rows[0]?.querySelector(".att-file-meta")?.textContent).toBe("PDF·5.0 MB");
    expect(rows[0]?.querySelector(".att-file-open")?.getAttribute("aria-hidden")).toBe("true");
  });

  it("renders nothing for a message without files", () => {
    const { container } = render(<AttachmentList files={[]} />);
    expect(container.innerHTML).toBe("");
  });

  it("titles a row without a type by its name and leaves out an unknown size", () => {
    render(<AttachmentList files={[file("k", "notes", "")]} />);
    const row = document.querySelector(".att-file")!;
    expect(row.getAttribute("title")).toBe("notes");
    expect(row.querySelector(".att-file-dot")).toBeNull();
    expect(row.querySelector(".att-file-kind")?.textContent).toBe("FILE");
  });
});

describe("FileViewer", () => {
  it("opens on the clicked file with every attachment as a sibling, in the message's order", () => {
    renderMessage();
    fireEvent.click(document.querySelector(".att-file")!);
    expect(dialog()?.className).toContain("fv");
    expect(document.querySelector(".fv-backdrop")).not.toBeNull();
    expect(document.querySelector(".fv-name")?.getAttribute("title")).toBe("spec.pdf");
    expect(meta()).toBe("application/pdf · 5.0 MB · 2 of 3");
    expect(uiStore.getState().viewerSiblings).toEqual(message);
  });

  it("steps through the siblings with the arrows and stops at the ends", () => {
    renderMessage();
    fireEvent.click(screen.getByTitle("shot1.png · 2 KB"));
    expect(meta()).toBe("image/png · 2 KB · 1 of 3");
    expect(screen.queryByTitle("Previous (←)")).toBeNull();

    press("ArrowLeft");
    expect(meta()).toBe("image/png · 2 KB · 1 of 3");
    press("ArrowRight");
    expect(meta()).toBe("application/pdf · 5.0 MB · 2 of 3");
    press("ArrowRight");
    expect(meta()).toBe("image/png · 3 of 3");
    expect(screen.queryByTitle("Next (→)")).toBeNull();
    press("ArrowRight");
    expect(meta()).toBe("image/png · 3 of 3");

    fireEvent.click(screen.getByTitle("Previous (←)"));
    expect(meta()).toBe("application/pdf · 5.0 MB · 2 of 3");
  });

  it("ignores the arrows for a single file and closes with Escape or the close button", () => {
    renderMessage([spec]);
    fireEvent.click(document.querySelector(".att-file")!);
    expect(meta()).toBe("application/pdf · 5.0 MB");
    press("ArrowRight");
    expect(meta()).toBe("application/pdf · 5.0 MB");
    press("Escape");
    expect(dialog()).toBeNull();
    expect(uiStore.getState().viewerFile).toBeNull();

    fireEvent.click(document.querySelector(".att-file")!);
    fireEvent.click(screen.getByRole("button", { name: "Close (Esc)" }));
    expect(dialog()).toBeNull();
  });

  describe("keys go to the focused control first", () => {
    const clip = file("v", "clip.mp4", "video/mp4");
    const song = file("a", "song.ogg", "audio/ogg");
    const log = file("t", "wide.log", "text/plain");
    const openAmong = (shown: Attachment) => {
      render(<FileViewer />);
      act(() => uiStore.getState().openViewer(shown, [spec, shown, shot2]));
    };
    const arrowsOn = (element: Element) => {
      fireEvent.keyDown(element, { key: "ArrowRight" });
      fireEvent.keyDown(element, { key: "ArrowLeft" });
    };

    it.each([
      ["video", clip, "video.fv-video"],
      ["audio", song, "audio.fv-audio"],
    ])("the arrows seek in a focused %s instead of switching files", (_kind, shown, selector) => {
      openAmong(shown);
      const media = document.querySelector<HTMLElement>(selector)!;
      media.focus();
      arrowsOn(media);
      expect(meta()).toBe(`${String(shown.contentType)} · 2 of 3`);
      fireEvent.keyDown(document.querySelector(".fv-btn")!, { key: "ArrowRight" });
      expect(meta()).toBe("image/png · 3 of 3");
    });

    it("the arrows scroll a focused text preview that scrolls sideways, and switch files when it does not", async () => {
      vi.stubGlobal(
        "fetch",
        vi.fn(() => Promise.resolve(new Response("a very long line"))),
      );
      openAmong(log);
      const scroller = (await screen.findByText("a very long line")).closest<HTMLElement>(".fv-scroll")!;
      expect(scroller.tabIndex).toBe(0);
      scroller.focus();
      scroller.style.overflowX = "auto";
      Object.defineProperty(scroller, "clientWidth", { configurable: true, value: 300 });
      Object.defineProperty(scroller, "scrollWidth", { configurable: true, value: 900 });
      arrowsOn(scroller.querySelector("pre")!);
      expect(meta()).toBe("text/plain · 2 of 3");
      Object.defineProperty(scroller, "scrollWidth", { configurable: true, value: 300 });
      fireEvent.keyDown(scroller, { key: "ArrowRight" });
      expect(meta()).toBe("image/png · 3 of 3");
    });

    it.each([
      ["PDF", spec],
      ["HTML", file("h", "page.html", "text/html")],
    ])("a %s frame that takes the focus hands it back, so Escape still closes", (_kind, shown) => {
      vi.useFakeTimers();
      render(<FileViewer />);
      act(() => uiStore.getState().openViewer(shown, [shown]));
      const frame = document.querySelector<HTMLIFrameElement>("iframe.fv-iframe")!;
      frame.focus();
      expect(document.activeElement).toBe(frame);
      act(() => {
        window.dispatchEvent(new FocusEvent("blur"));
        vi.runOnlyPendingTimers();
      });
      expect(document.activeElement).toBe(dialog());
      press("Escape");
      expect(dialog()).toBeNull();
    });
  });

  it("offers the file in a new tab and as a download", () => {
    render(<FileViewer />);
    act(() => uiStore.getState().openViewer(spec));
    const newTab = screen.getByRole("link", { name: "Open in new tab" });
    expect(newTab.getAttribute("target")).toBe("_blank");
    expect(newTab.getAttribute("rel")).toBe("noopener noreferrer");
    expect(newTab.getAttribute("href")).toMatch(/\/files\/k3$/);
    expect(screen.getByRole("link", { name: "Download" }).getAttribute("download")).toBe("spec.pdf");
  });
});

describe("a file whose address is not on the server", () => {
  const hostile = (name: string, contentType: string): Attachment => ({ key: name, name, contentType, size: 10, url: "x:.evil.example/p" });

  it("shows its picture tile without fetching it", () => {
    renderMessage([hostile("shot.png", "image/png")]);
    expect(document.querySelector(".att-image")?.getAttribute("title")).toBe("shot.png · 10 B");
    expect(document.querySelector(".att-image img")).toBeNull();
  });

  it.each([
    ["shot.png", "image/png"],
    ["clip.mp4", "video/mp4"],
    ["song.ogg", "audio/ogg"],
    ["plan.pdf", "application/pdf"],
    ["page.html", "text/html"],
    ["notes.md", "text/markdown"],
    ["server.log", "text/plain"],
    ["blob.bin", "application/octet-stream"],
  ])("opens %s in the viewer with nothing to fetch, open or download", (name, contentType) => {
    const fetch = vi.fn(() => Promise.resolve(new Response("text")));
    vi.stubGlobal("fetch", fetch);
    render(<FileViewer />);
    act(() => uiStore.getState().openViewer(hostile(name, contentType)));
    expect(document.querySelector(".fv-name")?.textContent).toBe(name);
    expect(dialog()?.querySelectorAll("[src], [href]")).toHaveLength(0);
    expect(document.querySelector(".fv-error")?.textContent).toBe("Couldn't load fileinvalid_file_url");
    expect(fetch).not.toHaveBeenCalled();
  });
});

describe("FilePreview", () => {
  function openFile(shown: Attachment) {
    render(<FileViewer />);
    act(() => uiStore.getState().openViewer(shown, [shown]));
  }

  it.each([
    ["in a browser", false, null],
    ["inside the shell", true, "allow-scripts allow-same-origin"],
  ])("frames a PDF %s in the sandbox its engine can show", (_where, inShell, sandbox) => {
    if (inShell) vi.stubGlobal(SHELL_GLOBAL, {});
    openFile(spec);
    expect(document.querySelector("iframe.fv-iframe")?.getAttribute("sandbox")).toBe(sandbox);
  });

  it("frames an HTML file in an empty sandbox", () => {
    openFile(file("h", "page.html", "text/html"));
    const frame = document.querySelector("iframe.fv-iframe")!;
    expect(frame.getAttribute("sandbox")).toBe("");
    expect(frame.getAttribute("title")).toBe("page.html");
  });

  it.each([
    ["clip.mp4", "video/mp4", "video.fv-video"],
    ["song.ogg", "audio/ogg", "audio.fv-audio"],
    ["shot.png", "image/png", ".fv-center img.fv-image"],
  ])("plays %s in place with controls", (name, type, selector) => {
    openFile(file("m", name, type));
    const element = document.querySelector(selector)!;
    expect(element).not.toBeNull();
    if (element instanceof HTMLMediaElement) expect(element.controls).toBe(true);
    else expect(element.getAttribute("alt")).toBe(name);
  });

  it("offers a download for a file it cannot preview", () => {
    openFile(file("b", "photo.png", "application/octet-stream"));
    expect(document.querySelector(".fv-unsup-title")?.textContent).toBe("Preview not available");
    expect(document.querySelector(".fv-unsup-body")?.textContent).toBe(
      "This file type (application/octet-stream) can't be previewed in the browser. Download it to open locally.",
    );
    const download = within(document.querySelector<HTMLElement>(".fv-unsup")!).getByRole("link", { name: "Download" });
    expect(download.textContent).toBe(" Download");
    expect(download.getAttribute("download")).toBe("photo.png");
  });

  it("fetches a text file with credentials and shows it as preformatted text", async () => {
    const fetch = vi.fn(() => Promise.resolve(new Response("line 1\n<b>line 2</b>")));
    vi.stubGlobal("fetch", fetch);
    openFile(file("t", "server.log", ""));
    expect(document.querySelector(".fv-loading .fv-spin")).not.toBeNull();
    await waitFor(() => expect(document.querySelector("pre.fv-text")?.textContent).toBe("line 1\n<b>line 2</b>"));
    expect(document.querySelector("pre.fv-text b")).toBeNull();
    expect(fetch).toHaveBeenCalledWith(expect.stringMatching(/\/files\/t$/), expect.objectContaining({ credentials: "include" }));
  });

  it("shows why a Markdown file could not be loaded", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(() => Promise.resolve(new Response("missing", { status: 404 }))),
    );
    openFile(file("md", "notes.md", "text/markdown"));
    await waitFor(() => expect(document.querySelector(".fv-error")?.textContent).toBe("Couldn't load filehttp_404"));
    expect(document.querySelector(".fv-error-detail")?.textContent).toBe("http_404");
  });

  it("drops a slow reply for a file that is no longer shown", async () => {
    const slow = deferred<Response>();
    vi.stubGlobal(
      "fetch",
      vi.fn((url: string) => (url.endsWith("/files/first") ? slow.promise : Promise.resolve(new Response("second text")))),
    );
    const first = file("first", "a.txt", "text/plain");
    const second = file("second", "b.txt", "text/plain");
    render(<FileViewer />);
    act(() => uiStore.getState().openViewer(first, [first, second]));
    press("ArrowRight");
    await waitFor(() => expect(document.querySelector("pre.fv-text")?.textContent).toBe("second text"));
    await settleInAct(() => slow.resolve(new Response("first text")));
    expect(document.querySelector("pre.fv-text")?.textContent).toBe("second text");
  });

  it("renders a Markdown file as sanitised HTML", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(() => Promise.resolve(new Response("# Title\n\n**bold** <img src=x onerror=alert(1)>\n\n[x](javascript:alert(1))"))),
    );
    openFile(file("md", "notes.md", ""));
    await waitFor(() => expect(document.querySelector("article.fv-md.markdown h1")?.textContent).toBe("Title"));
    const article = document.querySelector("article.fv-md")!;
    expect(article.closest(".fv-scroll")).not.toBeNull();
    expect(article.querySelector("strong")?.textContent).toBe("bold");
    expect(article.querySelector("img")).toBeNull();
    expect(article.querySelector("[onerror]")).toBeNull();
    expect(article.querySelector("a[href^='javascript']")).toBeNull();
  });
});
