import { reportCrash } from "../telemetry/index.ts";
import { tryInvoke, type ShellBridge } from "./bridge.ts";
import { shellBridge } from "./bridgeHolder.ts";
import { oneLine } from "./oneLine.ts";

/** Reports a failure to open a link outside; by default to the page's crash reporter. */
export type OpenFailureReport = (name: string, message: string) => void;

const OPEN_ERROR_DETAIL_LIMIT = 80;
const LOOPBACK_HOSTS: readonly string[] = ["localhost", "127.0.0.1", "[::1]"];

function parsed(text: string, base?: string): URL | null {
  try {
    return new URL(text, base);
  } catch {
    return null;
  }
}

/** The address a clicked link opens outside the page, or null when it stays in the page. */
export function externalTarget(href: string, pageOrigin: string, hasDownload: boolean): string | null {
  if (hasDownload) return null;
  const url = parsed(href);
  if (!url) return null;
  if (url.protocol === "mailto:") return href;
  if (url.protocol === "https:" && url.origin !== pageOrigin) return url.href;
  return null;
}

/** "mailto:", the scheme and host, or "(not a url)": never the path or query. */
function originLabel(text: string): string {
  const url = parsed(text);
  if (!url) return "(not a url)";
  if (url.protocol === "mailto:") return "mailto:";
  return `${url.protocol}//${url.host}`;
}

function reportToPage(name: string, message: string): void {
  reportCrash("error", name, message, "");
}

/** Asks the shell to open `url` in the default browser; true when it accepted. */
export async function openExternal(bridge: ShellBridge, url: string, report: OpenFailureReport = reportToPage): Promise<boolean> {
  const result = await tryInvoke(bridge, "open_external", { url });
  if (result.ok) return true;
  const detail = oneLine(result.error, OPEN_ERROR_DETAIL_LIMIT);
  const message = `open_external failed: ${originLabel(url)}${detail === "" ? "" : ` (${detail})`}`;
  try {
    report("OpenExternalError", message);
  } catch {
    // Reporting is best effort.
  }
  return false;
}

/** A server-given address may leave the page only as https, or as http to this machine. */
export function isServerAddressToOpen(text: string): boolean {
  const url = parsed(text);
  if (!url) return false;
  return url.protocol === "https:" || (url.protocol === "http:" && LOOPBACK_HOSTS.includes(url.hostname));
}

/** Opens an address the server gave (a sign-in approval page, say); others are refused without a call. */
export async function openServerAddress(bridge: ShellBridge, url: string, report: OpenFailureReport = reportToPage): Promise<boolean> {
  if (!isServerAddressToOpen(url)) return false;
  return openExternal(bridge, url, report);
}

/**
 * Takes the user to an outside address (a provider's sign-in page, say). Inside the shell the
 * default browser opens it and the window never requests it: a sign-in binds its redirect to
 * the browser that started it, and a one-time address is used only once. In a browser the page
 * goes there itself.
 */
export function goToOutsideAddress(address: string): void {
  const bridge = shellBridge();
  if (bridge) void openExternal(bridge, address);
  else window.location.assign(address);
}

export interface LinkCaptureOptions {
  document?: Document;
  report?: OpenFailureReport;
}

function anchorHref(anchor: Element, baseUri: string): string | null {
  const raw = anchor.getAttribute("href");
  return raw === null ? null : (parsed(raw, baseUri)?.href ?? null);
}

/** Sends clicks on external links to the default browser; returns the remover. */
export function installLinkCapture(bridge: ShellBridge, options: LinkCaptureOptions = {}): () => void {
  const doc = options.document ?? document;
  const report = options.report ?? reportToPage;
  const onClick = (event: MouseEvent): void => {
    if (event.defaultPrevented || event.button !== 0) return;
    const target = event.target;
    if (!(target instanceof Element)) return;
    const anchor = target.closest("a[href]");
    if (!anchor) return;
    const href = anchorHref(anchor, doc.baseURI);
    if (href === null) return;
    // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- a document without a window has no location
    const url = externalTarget(href, doc.location?.origin ?? "", anchor.hasAttribute("download"));
    if (url === null) return;
    event.preventDefault();
    void openExternal(bridge, url, report);
  };
  doc.addEventListener("click", onClick, true);
  return () => doc.removeEventListener("click", onClick, true);
}
