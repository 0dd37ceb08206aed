import { readFileSync } from "node:fs";
import { filePath } from "./routes/files.ts";
import type { Attachment, StoredFile } from "./records.ts";

// Files of every preview kind for the seeded conversations, and the pictures the image proxy
// answers with. Binary media come from devserver/fixtures/; text formats are written here.

const FIXTURE_DIR = new URL("../fixtures/", import.meta.url);

function fixtureBytes(name: string): Buffer {
  return readFileSync(new URL(name, FIXTURE_DIR));
}

export interface FileFixture {
  id: string;
  name: string;
  contentType: string;
  data: () => Buffer;
}

export const fileFixtures: readonly FileFixture[] = [
  { id: "file_sidebar_mock", name: "sidebar-mock.png", contentType: "image/png", data: () => fixtureBytes("sidebar-mock.png") },
  { id: "file_render_test", name: "render-test.jpg", contentType: "image/jpeg", data: () => fixtureBytes("mandelbrot.jpg") },
  { id: "file_launch_plan", name: "launch-plan.pdf", contentType: "application/pdf", data: () => launchPlanPdf() },
  { id: "file_changelog", name: "CHANGELOG.md", contentType: "text/markdown", data: () => Buffer.from(CHANGELOG) },
  { id: "file_server_log", name: "server.log", contentType: "text/plain", data: () => Buffer.from(SERVER_LOG) },
  { id: "file_landing", name: "landing-page.html", contentType: "text/html", data: () => Buffer.from(LANDING_PAGE) },
  { id: "file_demo_clip", name: "demo-clip.webm", contentType: "video/webm", data: () => fixtureBytes("clip.webm") },
  { id: "file_chime", name: "notification-chime.ogg", contentType: "audio/ogg", data: () => fixtureBytes("chime.ogg") },
  { id: "file_brand_assets", name: "brand-assets.zip", contentType: "application/zip", data: () => emptyZip() },
];

export function storedFixture(fixture: FileFixture, workspaceId: string): StoredFile {
  return {
    id: fixture.id,
    workspaceId,
    name: fixture.name,
    contentType: fixture.contentType,
    data: fixture.data(),
    url: filePath(fixture.id, fixture.name),
  };
}

export function attachmentOf(file: StoredFile): Attachment {
  return { key: file.id, name: file.name, size: file.data.length, contentType: file.contentType, url: file.url };
}

// The image proxy's whole world: outside addresses it knows, answered from local files. The
// SVG is there so a client can be seen refusing a picture type it must not show.
export const proxiedImages: ReadonlyMap<string, { contentType: string; data: () => Buffer }> = new Map([
  ["https://images.example.com/cards/sunset.jpg", { contentType: "image/jpeg", data: () => fixtureBytes("sunset.jpg") }],
  ["https://images.example.com/cards/forest.jpg", { contentType: "image/jpeg", data: () => fixtureBytes("forest.jpg") }],
  ["https://images.example.com/cards/harbour.webp", { contentType: "image/webp", data: () => fixtureBytes("harbour.webp") }],
  ["https://images.example.com/cards/mandelbrot.jpg", { contentType: "image/jpeg", data: () => fixtureBytes("mandelbrot.jpg") }],
  ["https://images.example.com/cards/vector.svg", { contentType: "image/svg+xml", data: () => Buffer.from(VECTOR_SVG) }],
]);

const CHANGELOG = `# Changelog

## 0.9.0 (beta)

- **Threads** open in a side pane and keep their own drafts.
- Mentions like @scout start an agent run; its progress shows under the list.
- Files preview in place: pictures, PDF, video, audio, Markdown, HTML and text.

## 0.8.2

- Fixed the unread badge contrast in the dark theme.

\`\`\`sh
make test
\`\`\`
`;

const SERVER_LOG = [
  "2026-12-14T09:00:01Z INFO  server started on 127.0.0.1:8787",
  "2026-12-14T09:00:02Z INFO  seeded workspace ws_demo",
  "2026-12-14T09:03:17Z WARN  slow query: 312 ms (conversations list)",
  "2026-12-14T09:05:44Z INFO  live socket opened for m_ada",
  "2026-12-14T09:07:12Z ERROR upload refused: storage_quota_exceeded",
  "",
].join("\n");

// If a preview ever ran this page's script, the heading would say so.
const LANDING_PAGE = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Landing page draft</title></head>
<body style="font-family: sans-serif; padding: 24px">
<h1 id="state">Landing page draft (static)</h1>
<p>Meet the team chat where people and agents work together.</p>
<form action="https://example.com/signup"><input name="email" placeholder="you@example.com"><button>Join the beta</button></form>
<script>document.getElementById("state").textContent = "SCRIPT RAN";</script>
</body>
</html>
`;

const VECTOR_SVG = `<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"><rect width="120" height="80" fill="#38bdf8"/></svg>`;

// A one-page PDF with a few lines of text; the cross-reference table is computed from the
// objects so that every reader opens it.
function launchPlanPdf(): Buffer {
  const lines = ["Launch plan", "1. Freeze features on Monday", "2. Beta build on Thursday", "3. Public notes by Friday"];
  const text = lines.map((line, index) => `BT /F1 ${index === 0 ? 24 : 14} Tf 72 ${720 - index * 32} Td (${line}) Tj ET`).join("\n");
  const objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
    `<< /Length ${Buffer.byteLength(text)} >>\nstream\n${text}\nendstream`,
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  ];
  let body = "%PDF-1.4\n";
  const offsets: number[] = [];
  objects.forEach((object, index) => {
    offsets.push(Buffer.byteLength(body));
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xrefAt = Buffer.byteLength(body);
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  body += offsets.map((offset) => `${String(offset).padStart(10, "0")} 00000 n \n`).join("");
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xrefAt}\n%%EOF\n`;
  return Buffer.from(body, "latin1");
}

// An archive with no entries: just the end-of-central-directory record.
function emptyZip(): Buffer {
  const record = Buffer.alloc(22);
  record.writeUInt32LE(0x06054b50, 0);
  return record;
}
