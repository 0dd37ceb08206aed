import { isoAt } from "./clock.js";
import { filePath } from "./routes/files.js";
import type { Store } from "./store.js";

const MINUTE = 60 * 1000;

const PRICING_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Competitor pricing</title></head>
<body><h1>Competitor pricing</h1><table><tr><th>Plan</th><th>Per seat</th></tr>
<tr><td>Team</td><td>$8</td></tr><tr><td>Business</td><td>$15</td></tr></table></body></html>
`;

// Deliverables of the finished pricing task: an HTML page that can become an app preview and a PDF that cannot.
function seedDeliverables(store: Store, workspaceId: string, now: number): void {
  const files = [
    { id: "art_pricing_html", name: "pricing-table.html", contentType: "text/html", data: Buffer.from(PRICING_PAGE) },
    { id: "art_pricing_pdf", name: "pricing-summary.pdf", contentType: "application/pdf", data: Buffer.from("%PDF-1.4\n%%EOF\n") },
  ];
  for (const file of files) {
    const url = filePath(file.id, file.name);
    store.files.set(file.id, { ...file, workspaceId, url });
    store.artifacts.set(file.id, {
      id: file.id,
      taskId: "task_pricing",
      name: file.name,
      contentType: file.contentType,
      size: file.data.length,
      version: 1,
      createdBy: "m_scout",
      createdByHandle: "scout",
      url,
      createdAt: isoAt(now - 90 * MINUTE),
    });
  }
}

// The platform page's demo data.
export function seedPlatform(store: Store, workspaceId: string, now: number): void {
  seedDeliverables(store, workspaceId, now);
}
