// What a failed case leaves behind: each recorded page's console, errors, navigations, failed
// requests and live-channel frames, and each stand-in server's request log, printed with the
// failure. A failure that shows only under load is then explained by its own run.
import type { Page } from "playwright-core";

interface RequestLog {
  readonly origin: string;
  control<T = unknown>(method: string, path: string): Promise<T>;
}

const MAX_LINES_PER_PAGE = 400;
const MAX_REQUESTS = 300;
const FRAME_TEXT = 240;

const pageLines = new Map<Page, string[]>();
const requestLogs = new Set<RequestLog>();

const clock = () => new Date().toISOString().slice(11, 23);

function frameText(payload: string | Buffer): string {
  if (typeof payload === "string") return payload.length > FRAME_TEXT ? `${payload.slice(0, FRAME_TEXT)}…` : payload;
  return `binary ${payload.length} bytes ${payload.subarray(0, 24).toString("hex")}`;
}

/** Keeps what `page` does from now on, until it closes. */
export function recordPage(page: Page): void {
  const lines: string[] = [];
  const add = (line: string) => lines.push(`${clock()} ${line}`);
  pageLines.set(page, lines);
  page.on("close", () => pageLines.delete(page));
  page.on("console", (message) => add(`console.${message.type()} ${message.text()}`));
  page.on("pageerror", (error) => add(`pageerror ${error.message}`));
  page.on("dialog", (dialog) => add(`dialog ${dialog.type()} ${dialog.message()}`));
  page.on("request", (request) => {
    if (new URL(request.url()).pathname.startsWith("/api/")) add(`request ${request.method()} ${request.url()}`);
  });
  page.on("response", (response) => {
    if (new URL(response.url()).pathname.startsWith("/api/"))
      add(`response ${response.status()} ${response.request().method()} ${response.url()}`);
  });
  page.on("requestfailed", (request) => add(`requestfailed ${request.method()} ${request.url()} ${request.failure()?.errorText ?? ""}`));
  page.on("framenavigated", (frame) => {
    if (frame === page.mainFrame()) add(`navigated ${frame.url()}`);
  });
  page.on("websocket", (socket) => {
    add(`socket open ${socket.url()}`);
    socket.on("framereceived", ({ payload }) => add(`socket < ${frameText(payload)}`));
    socket.on("framesent", ({ payload }) => add(`socket > ${frameText(payload)}`));
    socket.on("socketerror", (error) => add(`socket error ${error}`));
    socket.on("close", () => add("socket closed"));
  });
}

/** Keeps a stand-in server whose request log a failure prints, until `forgetServer`. */
export function recordServer(server: RequestLog): void {
  requestLogs.add(server);
}

export function forgetServer(server: RequestLog): void {
  requestLogs.delete(server);
}

/** Where each recorded page's lines stand now; what a case adds comes after. */
export function markCase(): Map<Page, number> {
  return new Map([...pageLines].map(([page, lines]) => [page, lines.length]));
}

async function requestLines(server: RequestLog): Promise<string[]> {
  try {
    const { requests } = await server.control<{ requests: unknown[] }>("GET", "/requests");
    return requests.slice(-MAX_REQUESTS).map((request) => JSON.stringify(request));
  } catch (error) {
    return [`request log not read: ${String(error)}`];
  }
}

/** The evidence of a case that began at `mark`, as text. */
export async function caseEvidence(name: string, mark: Map<Page, number>): Promise<string> {
  const parts = [`==== evidence of the failed case "${name}" ====`];
  let index = 0;
  for (const [page, lines] of pageLines) {
    index += 1;
    const own = lines.slice(mark.get(page) ?? 0).slice(-MAX_LINES_PER_PAGE);
    parts.push(`---- page ${index} (${page.url()}): ${own.length} lines since the case began`, ...own);
  }
  for (const server of requestLogs) {
    parts.push(`---- requests at ${server.origin} (the log since it was last cleared)`, ...(await requestLines(server)));
  }
  return parts.join("\n");
}
