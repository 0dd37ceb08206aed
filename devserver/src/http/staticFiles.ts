import { readFile, realpath, stat } from "node:fs/promises";
import type { IncomingMessage, ServerResponse } from "node:http";
import path from "node:path";
import { err, ok, type Result } from "../result.ts";
import { failure, writeReply } from "./reply.ts";

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".gif": "image/gif",
  ".webp": "image/webp",
  ".ico": "image/x-icon",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
  ".map": "application/json; charset=utf-8",
};

// The built web client. Unknown page paths get index.html so the client's router can take them;
// a missing file with an extension (a stale asset) stays a 404.
export class StaticSite {
  private constructor(private readonly root: string) {}

  static async open(directory: string): Promise<Result<StaticSite>> {
    try {
      const root = await realpath(directory);
      if (!(await stat(path.join(root, "index.html"))).isFile()) return err(`${directory} has no index.html`);
      return ok(new StaticSite(root));
    } catch {
      return err(`${directory} is not a folder with an index.html`);
    }
  }

  async serve(request: IncomingMessage, response: ServerResponse, url: URL): Promise<void> {
    if (request.method !== "GET" && request.method !== "HEAD") {
      writeReply(response, { ...failure(405, "method_not_allowed"), headers: { allow: "GET, HEAD" } });
      return;
    }
    const found = (await this.resolve(url.pathname)) ?? (this.wantsPage(request, url) ? this.indexFile() : undefined);
    if (!found) {
      writeReply(response, failure(404, "not_found"));
      return;
    }
    const data = await readFile(found);
    const contentType = CONTENT_TYPES[path.extname(found).toLowerCase()] ?? "application/octet-stream";
    writeReply(response, { status: 200, raw: { contentType, data } }, { "x-content-type-options": "nosniff", "cache-control": "no-cache" });
  }

  // The file a path names, only when it lies inside the root after following links.
  private async resolve(pathname: string): Promise<string | undefined> {
    let decoded: string;
    try {
      decoded = decodeURIComponent(pathname);
    } catch {
      return undefined;
    }
    if (decoded.includes("\0")) return undefined;
    try {
      let candidate = await realpath(path.resolve(this.root, `.${path.posix.normalize(decoded)}`));
      if ((await stat(candidate)).isDirectory()) candidate = await realpath(path.join(candidate, "index.html"));
      if (!this.contains(candidate) || !(await stat(candidate)).isFile()) return undefined;
      return candidate;
    } catch {
      return undefined;
    }
  }

  private wantsPage(request: IncomingMessage, url: URL): boolean {
    const last = url.pathname.split("/").at(-1) ?? "";
    return !last.includes(".") || (request.headers.accept ?? "").includes("text/html");
  }

  private indexFile(): string {
    return path.join(this.root, "index.html");
  }

  private contains(candidate: string): boolean {
    return candidate === this.root || candidate.startsWith(this.root + path.sep);
  }
}
