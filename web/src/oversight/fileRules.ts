/** Rules of the files page: sizes, the filter, who may delete, and the viewer's file shape. */

export interface FileRow {
  source: string;
  messageId: string;
  commentId: string;
  key: string;
  name: string;
  contentType: string;
  size: number;
  url: string;
  exists: boolean;
  author: { kind: string; handle: string; name: string } | null;
  conversationKind: string;
  conversationId: string;
  conversationName: string;
  conversationOtherMemberId: string;
  taskId: string;
  taskTitle: string;
  ts: string;
}

export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 ** 2) return `${(bytes / 1024).toFixed(1)} KB`;
  if (bytes < 1024 ** 3) return `${(bytes / 1024 ** 2).toFixed(1)} MB`;
  return `${(bytes / 1024 ** 3).toFixed(2)} GB`;
}

export function fileRowKey(row: FileRow): string {
  return `${row.source}:${row.source === "message" ? row.messageId : row.commentId}:${row.key}`;
}

export function carrierId(row: FileRow): string {
  return row.source === "message" ? row.messageId : row.commentId;
}

export function filterFiles(rows: readonly FileRow[], filter: string): FileRow[] {
  const wanted = filter.trim().toLowerCase();
  if (wanted === "") return [...rows];
  return rows.filter((row) =>
    [row.name, row.contentType, row.author?.name ?? "", row.conversationName].some((field) => field.toLowerCase().includes(wanted)),
  );
}

export function mayDeleteFile(row: FileRow, viewer: { role: string | undefined; handle: string | undefined }): boolean {
  if (viewer.role === "admin") return true;
  return row.author?.kind === "user" && viewer.handle !== undefined && viewer.handle !== "" && row.author.handle === viewer.handle;
}

/** The file as the viewer takes it. */
export function viewerFile(row: FileRow) {
  return { key: `${carrierId(row)}:${row.key}`, name: row.name, contentType: row.contentType, size: row.size, url: row.url };
}

export function deleteQuestion(name: string): string {
  return `Delete "${name}"? This removes the attachment and the file from storage.`;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function fileRowsOf(reply: unknown): FileRow[] {
  const list = (reply as { files?: unknown } | null)?.files;
  if (!Array.isArray(list)) return [];
  return list
    .filter((item): item is Record<string, unknown> => typeof item === "object" && item !== null)
    .map((item) => {
      const author = item["author"];
      const authorFields = typeof author === "object" && author !== null ? (author as Record<string, unknown>) : null;
      return {
        source: text(item["source"]),
        messageId: text(item["messageId"]),
        commentId: text(item["commentId"]),
        key: text(item["key"]),
        name: text(item["name"]),
        contentType: text(item["contentType"]),
        size: typeof item["size"] === "number" ? item["size"] : 0,
        url: text(item["url"]),
        exists: item["exists"] !== false,
        author: authorFields
          ? { kind: text(authorFields["kind"]), handle: text(authorFields["handle"]), name: text(authorFields["name"]) }
          : null,
        conversationKind: text(item["conversationKind"]),
        conversationId: text(item["conversationId"]),
        conversationName: text(item["conversationName"]),
        conversationOtherMemberId: text(item["conversationOtherMemberId"]),
        taskId: text(item["taskId"]),
        taskTitle: text(item["taskTitle"]),
        ts: text(item["ts"]),
      };
    });
}
