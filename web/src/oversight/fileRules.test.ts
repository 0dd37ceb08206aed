import { describe, expect, it } from "vitest";
import { filterFiles, formatFileSize, mayDeleteFile, viewerFile, type FileRow } from "./fileRules.ts";

const row = (change: Partial<FileRow>): FileRow => ({
  source: "message",
  messageId: "msg_1",
  commentId: "",
  key: "f_1",
  name: "notes.pdf",
  contentType: "application/pdf",
  size: 10,
  url: "/api/files/f_1/notes.pdf",
  exists: true,
  author: { kind: "user", handle: "ada", name: "Ada Lovelace" },
  conversationKind: "channel",
  conversationId: "c_general",
  conversationName: "general",
  conversationOtherMemberId: "",
  taskId: "",
  taskTitle: "",
  ts: "",
  ...change,
});

describe("file rules", () => {
  it.each([
    [1023, "1023 B"],
    [1536, "1.5 KB"],
    [1048576, "1.0 MB"],
    [1073741824, "1.00 GB"],
  ])("%i bytes read %s", (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });

  it("filters by name, type, sender or channel; a blank filter keeps everything", () => {
    const rows = [row({ key: "a" }), row({ key: "b", name: "plan.png", contentType: "image/png", conversationName: "design" })];
    expect(filterFiles(rows, " DESIGN ").map((r) => r.key)).toEqual(["b"]);
    expect(filterFiles(rows, "lovelace").map((r) => r.key)).toEqual(["a", "b"]);
    expect(filterFiles(rows, "pdf").map((r) => r.key)).toEqual(["a"]);
    expect(filterFiles(rows, "  ")).toHaveLength(2);
  });

  it.each<[string, Partial<FileRow>, { role: string | undefined; handle: string | undefined }, boolean]>([
    ["an admin deletes anything", { author: { kind: "agent", handle: "scout", name: "Scout" } }, { role: "admin", handle: "ben" }, true],
    ["a member deletes what they posted", {}, { role: "member", handle: "ada" }, true],
    ["but not someone else's", {}, { role: "member", handle: "ben" }, false],
    [
      "nor an agent's of the same handle",
      { author: { kind: "agent", handle: "ada", name: "A" } },
      { role: "member", handle: "ada" },
      false,
    ],
    ["nor one without an author", { author: null }, { role: "member", handle: "ada" }, false],
  ])("%s", (_case, change, viewer, expected) => {
    expect(mayDeleteFile(row(change), viewer)).toBe(expected);
  });

  it("hands the viewer the carrier and storage key joined", () => {
    expect(viewerFile(row({ source: "task_comment", commentId: "cm_1" })).key).toBe("cm_1:f_1");
  });
});
