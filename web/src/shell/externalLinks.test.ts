// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { externalTarget, installLinkCapture, isServerAddressToOpen, openExternal, openServerAddress } from "./externalLinks.ts";
import { FakeBridge, shellRefusal } from "./testing/fakeBridge.ts";

const PAGE = "https://app.tallowin.test";

describe("externalTarget", () => {
  it.each<[string, string, boolean, string | null]>([
    ["https to another host", "https://docs.example.com/a?b=1", false, "https://docs.example.com/a?b=1"],
    ["a mail link, as written", "mailto:ada@example.com?subject=Hi", false, "mailto:ada@example.com?subject=Hi"],
    ["https to the page's own origin", "https://app.tallowin.test/c/1", false, null],
    ["plain http to another host", "http://docs.example.com/", false, null],
    ["another scheme", "ftp://files.example.com/x", false, null],
    ["a script address", "javascript:alert(1)", false, null],
    ["a link with a download attribute", "https://docs.example.com/f.pdf", true, null],
    ["an href that does not parse", "https://", false, null],
  ])("%s", (_name, href, hasDownload, expected) => {
    expect(externalTarget(href, PAGE, hasDownload)).toBe(expected);
  });
});

describe("openExternal", () => {
  it("answers true when the shell accepts the link", async () => {
    const bridge = new FakeBridge();
    const report = vi.fn();
    expect(await openExternal(bridge, "https://docs.example.com/", report)).toBe(true);
    expect(bridge.argsOf("open_external")).toEqual([{ url: "https://docs.example.com/" }]);
    expect(report).not.toHaveBeenCalled();
  });

  it.each<[string, string, string, string]>([
    [
      "names only the scheme and host",
      "https://docs.example.com:8443/private/path?token=s3cret",
      "not_allowed",
      "open_external failed: https://docs.example.com:8443 (not_allowed)",
    ],
    [
      "names a mail link by its scheme",
      "mailto:ada@example.com",
      "open:   spawn\n failed ",
      "open_external failed: mailto: (open: spawn failed)",
    ],
    ["marks a link that does not parse", "not a url", "not_allowed", "open_external failed: (not a url) (not_allowed)"],
    ["adds nothing for an empty error", "https://docs.example.com/", "  ", "open_external failed: https://docs.example.com"],
    [
      "cuts the error text to 80 characters",
      "https://docs.example.com/",
      "x".repeat(100),
      `open_external failed: https://docs.example.com (${"x".repeat(80)})`,
    ],
  ])("on failure reports once and %s", async (_name, url, error, message) => {
    const bridge = new FakeBridge({ open_external: () => shellRefusal(error) });
    const report = vi.fn();
    expect(await openExternal(bridge, url, report)).toBe(false);
    expect(report.mock.calls).toEqual([["OpenExternalError", message]]);
  });
});

describe("server-given addresses", () => {
  it.each<[string, boolean]>([
    ["https://login.example.com/device?code=1", true],
    ["http://127.0.0.1:8787/device", true],
    ["http://localhost:8787/device", true],
    ["http://[::1]:8787/device", true],
    ["http://login.example.com/device", false],
    ["javascript:alert(1)", false],
    ["file:///etc/passwd", false],
    ["tallowin://login/ABCD/x", false],
    ["", false],
  ])("%s may be opened: %s", async (url, allowed) => {
    expect(isServerAddressToOpen(url)).toBe(allowed);
    const bridge = new FakeBridge();
    expect(await openServerAddress(bridge, url, vi.fn())).toBe(allowed);
    expect(bridge.argsOf("open_external")).toEqual(allowed ? [{ url }] : []);
  });
});

describe("installLinkCapture", () => {
  let bridge: FakeBridge;
  let remove: () => void;
  // Stops jsdom from trying to navigate for clicks that stay in the page.
  const stopNavigation = (event: Event) => event.preventDefault();

  beforeEach(() => {
    bridge = new FakeBridge();
    remove = installLinkCapture(bridge, { report: vi.fn() });
    document.addEventListener("click", stopNavigation);
  });

  afterEach(() => {
    remove();
    document.removeEventListener("click", stopNavigation);
    document.body.innerHTML = "";
  });

  function click(html: string, init: MouseEventInit = {}): MouseEvent {
    document.body.innerHTML = html;
    const target = document.querySelector("[data-click]") ?? document.body.firstElementChild;
    const event = new MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...init });
    let preventedBeforeBubble = false;
    const probe = (e: Event) => (preventedBeforeBubble = e.defaultPrevented);
    target?.addEventListener("click", probe);
    target?.dispatchEvent(event);
    target?.removeEventListener("click", probe);
    return Object.assign(event, { capturedByShell: preventedBeforeBubble });
  }

  const opened = () => bridge.argsOf("open_external").map((args) => args?.["url"]);

  it.each<[string, string, string[]]>([
    ["an https link to another host", `<a href="https://docs.example.com/x">docs</a>`, ["https://docs.example.com/x"]],
    [
      "a click inside an external link",
      `<a href="https://docs.example.com/x"><span data-click>docs</span></a>`,
      ["https://docs.example.com/x"],
    ],
    ["a mail link", `<a href="mailto:ada@example.com">mail</a>`, ["mailto:ada@example.com"]],
    ["an http link to another host", `<a href="http://docs.example.com/x">docs</a>`, []],
    ["a link with a download attribute", `<a href="https://docs.example.com/f.pdf" download>file</a>`, []],
    ["an in-page link", `<a href="/c/general">general</a>`, []],
    ["an anchor without href", `<a data-click>nothing</a>`, []],
  ])("%s", (_name, html, expected) => {
    const event = click(html);
    expect(opened()).toEqual(expected);
    expect((event as MouseEvent & { capturedByShell: boolean }).capturedByShell).toBe(expected.length > 0);
  });

  it("leaves middle clicks to the page", () => {
    click(`<a href="https://docs.example.com/x">docs</a>`, { button: 1 });
    expect(opened()).toEqual([]);
  });

  it("leaves clicks whose default was already prevented", () => {
    const earlier = (event: Event) => event.preventDefault();
    window.addEventListener("click", earlier, true);
    click(`<a href="https://docs.example.com/x">docs</a>`);
    window.removeEventListener("click", earlier, true);
    expect(opened()).toEqual([]);
  });

  it("stops capturing once removed", () => {
    remove();
    click(`<a href="https://docs.example.com/x">docs</a>`);
    expect(opened()).toEqual([]);
  });
});
