import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, symlink, writeFile } from "node:fs/promises";
import { request } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { startServer } from "../server.ts";
import { call, withServer } from "../testing/harness.ts";

// Sends the path exactly as written (fetch would normalise the dot segments away).
function rawGet(port: number, rawPath: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const sent = request({ host: "127.0.0.1", port, path: rawPath }, (response) => {
      let body = "";
      response.on("data", (chunk: Buffer) => (body += chunk.toString()));
      response.on("end", () => resolve(body));
    });
    sent.on("error", reject);
    sent.end();
  });
}

describe("static site", () => {
  let parent: string;
  let site: string;

  before(async () => {
    parent = await mkdtemp(path.join(tmpdir(), "devserver-static-"));
    site = path.join(parent, "dist");
    await mkdir(path.join(site, "assets"), { recursive: true });
    await writeFile(path.join(site, "index.html"), "<!doctype html><title>app</title>");
    await writeFile(path.join(site, "assets", "app.js"), "console.log(1)");
    await writeFile(path.join(parent, "secret.txt"), "outside the site");
    await symlink(path.join(parent, "secret.txt"), path.join(site, "linked.txt"));
  });

  after(() => rm(parent, { recursive: true, force: true }));

  it("serves files with their type and falls back to index.html for page paths", () =>
    withServer({ staticDir: site }, async (server) => {
      const script = await call(server, "/assets/app.js");
      assert.deepEqual([script.status, script.headers.get("content-type")], [200, "text/javascript; charset=utf-8"]);
      for (const page of ["/", "/c/c_general", "/login"]) {
        const reply = await call(server, page, { headers: { accept: "text/html" } });
        assert.deepEqual([reply.status, reply.body], [200, "<!doctype html><title>app</title>"], page);
      }
      assert.equal((await call(server, "/assets/missing.js")).status, 404, "a missing asset is not the page");
      assert.equal((await call(server, "/api/not-a-route")).status, 404, "/api never falls back to the page");
    }));

  it("never serves a file outside its folder", () =>
    withServer({ staticDir: site }, async (server) => {
      for (const escape of ["/../secret.txt", "/%2e%2e/secret.txt", "/assets/..%2f..%2fsecret.txt", "/linked.txt"]) {
        const body = await rawGet(server.port, escape);
        assert.ok(!body.includes("outside the site"), escape);
      }
    }));

  it("refuses to start on a folder without index.html", async () => {
    const started = await startServer({ port: 0, staticDir: path.join(site, "assets") });
    assert.equal(started.ok, false);
  });
});
