import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";
import { fileName, mediaTypeOf } from "./uploads.ts";

interface AttachmentRecord {
  key: string;
  name: string;
  size: number;
  contentType: string;
  url: string;
}

function upload(server: RunningServer, token: string, name: string, type: string, content: string) {
  const form = new FormData();
  form.append("file", new Blob([content], { type }), name);
  return call(server, "/api/uploads", { method: "POST", body: form, headers: bearer(token) });
}

describe("uploads", () => {
  it("store a file and answer the attachment record a message then carries", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const reply = await upload(server, ada, "notes.md", "text/markdown", "# Notes\n");
      const record = reply.body as AttachmentRecord;
      assert.equal(reply.status, 201);
      assert.deepEqual([record.name, record.size, record.contentType], ["notes.md", 8, "text/markdown"]);
      assert.equal(record.url, `/api/files/${record.key}/notes.md`);
      const file = await fetch(`${server.origin}${record.url}`, { headers: bearer(ada) });
      assert.deepEqual([await file.text(), file.headers.get("x-content-type-options")], ["# Notes\n", "nosniff"]);

      const posted = await call(
        server,
        "/api/conversations/c_general/messages",
        jsonInit("POST", { bodyMd: "see the notes", attachments: [record] }, bearer(ada)),
      );
      const attachments = (posted.body as { message: { attachmentsJson: AttachmentRecord[] } }).message.attachmentsJson;
      assert.deepEqual(attachments, [record]);
      const unsigned = await call(server, "/api/uploads", { method: "POST", body: new FormData() });
      assert.equal(unsigned.status, 401);
    }));

  it("refuse a file past the workspace's storage quota with storage_quota_exceeded", () =>
    withServer({ storageQuotaBytes: 1_000_000 }, async (server) => {
      const ada = await signInWithToken(server);
      assert.equal((await upload(server, ada, "small.txt", "text/plain", "x".repeat(1000))).status, 201);
      const full = await upload(server, ada, "big.txt", "text/plain", "x".repeat(950_000));
      assert.deepEqual([full.status, full.body], [413, { error: "storage_quota_exceeded" }]);
    }));

  it("clean the names and types the browser sends", () => {
    const names: [string, string][] = [
      ["C:\\Users\\ada\\report.pdf", "report.pdf"],
      ["../../etc/passwd", "passwd"],
      ["a\u0000b\nc.txt", "abc.txt"],
      ["   ", "file"],
      ["é".repeat(300), "é".repeat(200)],
    ];
    for (const [sent, kept] of names) assert.equal(fileName(sent), kept, JSON.stringify(sent));
    const types: [string, string][] = [
      ["Text/HTML; charset=utf-8", "text/html"],
      ["image/png", "image/png"],
      ["text/html\r\nx-evil: 1", ""],
      ["nonsense", ""],
    ];
    for (const [sent, kept] of types) assert.equal(mediaTypeOf(sent), kept, JSON.stringify(sent));
  });
});

describe("file fixtures and the image proxy", () => {
  it("attach a file of every preview kind to the launch channel, served like any user file", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const page = await call(server, "/api/conversations/c_launch/messages?limit=50", { headers: bearer(ada) });
      const files = (page.body as { messages: { attachmentsJson: AttachmentRecord[] }[] }).messages.flatMap((m) => m.attachmentsJson);
      const types = files.map((f) => f.contentType);
      for (const prefix of [
        "image/",
        "application/pdf",
        "text/plain",
        "text/markdown",
        "text/html",
        "video/",
        "audio/",
        "application/zip",
      ]) {
        assert.ok(
          types.some((type) => type.startsWith(prefix)),
          prefix,
        );
      }
      for (const file of files) {
        const served = await fetch(`${server.origin}${file.url}`, { headers: bearer(ada) });
        const body = Buffer.from(await served.arrayBuffer());
        assert.deepEqual(
          [served.status, served.headers.get("content-type"), served.headers.get("x-content-type-options"), body.length],
          [200, file.contentType, "nosniff", file.size],
          file.name,
        );
        const sandboxed = served.headers.get("content-security-policy") === "sandbox";
        assert.equal(sandboxed, file.contentType === "text/html", file.name);
      }
      const pdf = files.find((f) => f.contentType === "application/pdf");
      const pdfText = await (await fetch(`${server.origin}${String(pdf?.url)}`, { headers: bearer(ada) })).text();
      assert.match(pdfText, /^%PDF-1\.4\n[\s\S]*startxref\n[0-9]+\n%%EOF\n$/);
    }));

  it("answer known card addresses from local pictures only", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const proxied = (url: string, headers = bearer(ada)) =>
        fetch(`${server.origin}/api/image-proxy?url=${encodeURIComponent(url)}`, { headers });
      const known = await proxied("https://images.example.com/cards/sunset.jpg");
      assert.deepEqual(
        [known.status, known.headers.get("content-type"), known.headers.get("x-content-type-options")],
        [200, "image/jpeg", "nosniff"],
      );
      const svg = await proxied("https://images.example.com/cards/vector.svg");
      assert.deepEqual([svg.headers.get("content-type"), svg.headers.get("content-security-policy")], ["image/svg+xml", "sandbox"]);
      for (const url of ["https://example.org/cat.png", "http://127.0.0.1:1/", "https://images.example.com/cards/SUNSET.jpg"]) {
        assert.equal((await proxied(url)).status, 404, url);
      }
      assert.equal((await fetch(`${server.origin}/api/image-proxy`, { headers: bearer(ada) })).status, 400);
      assert.equal((await proxied("https://images.example.com/cards/sunset.jpg", {})).status, 401);
    }));
});
