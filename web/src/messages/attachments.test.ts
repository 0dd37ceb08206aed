import { describe, expect, it } from "vitest";
import { attachmentsOf, fileKind, formatBytes, siblingPlace, viewerKind, viewerMeta, type Attachment } from "./attachments.ts";

describe("fileKind and viewerKind", () => {
  it.each([
    ["report.PDF", "", "pdf", "pdf"],
    ["photo.png", "application/octet-stream", "generic", "binary"],
    ["photo.png", "image/png", "image", "image"],
    ["notes.csv", "", "sheet", "text"],
    ["notes.csv", "text/csv", "sheet", "text"],
    ["readme.md", "", "text", "markdown"],
    ["readme.md", "text/markdown", "text", "markdown"],
    ["page.html", "", "generic", "html"],
    ["page.htm", "text/html", "text", "html"],
    ["clip.mp4", "video/mp4", "video", "video"],
    ["clip.mp4", "", "generic", "binary"],
    ["song.mp3", "audio/mpeg", "audio", "audio"],
    ["book.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "sheet", "binary"],
    ["letter.docx", "", "doc", "binary"],
    ["letter.bin", "application/msword", "doc", "binary"],
    ["bundle.tar.gz", "", "archive", "binary"],
    ["bundle", "application/zip", "archive", "binary"],
    ["data.json", "application/json", "code", "text"],
    ["main.rs", "", "code", "text"],
    ["app.ini", "", "generic", "text"],
    ["server.log", "", "text", "text"],
    ["notes", "text/plain", "text", "text"],
    ["Makefile", "", "generic", "binary"],
    ["pdf", "", "generic", "binary"],
  ])("%s (%s) is a %s row and a %s preview", (name, contentType, row, preview) => {
    expect(fileKind({ name, contentType })).toBe(row);
    expect(viewerKind({ name, contentType })).toBe(preview);
  });

  it("frames a file as a PDF by its name only when its type says nothing", () => {
    expect(viewerKind({ name: "x.pdf", contentType: "text/html" })).toBe("html");
    expect(viewerKind({ name: "x.pdf", contentType: "text/plain" })).toBe("text");
    expect(viewerKind({ name: "x.pdf", contentType: "application/octet-stream" })).toBe("pdf");
    expect(viewerKind({ name: "x.pdf", contentType: null })).toBe("pdf");
    expect(viewerKind({ name: "x.bin", contentType: "Application/PDF" })).toBe("pdf");
  });
});

describe("formatBytes", () => {
  it.each([
    [undefined, ""],
    [null, ""],
    [0, ""],
    [-5, ""],
    [Number.NaN, ""],
    [1, "1 B"],
    [1023, "1023 B"],
    [1024, "1 KB"],
    [1536, "2 KB"],
    [1024 * 1024 - 1, "1024 KB"],
    [1024 * 1024, "1.0 MB"],
    [5 * 1024 * 1024, "5.0 MB"],
    [9.94 * 1024 * 1024, "9.9 MB"],
    [10 * 1024 * 1024, "10 MB"],
    [12 * 1024 * 1024, "12 MB"],
    [5000 * 1024 * 1024, "5000 MB"],
  ])("%s bytes read %j", (size, text) => {
    expect(formatBytes(size)).toBe(text);
  });
});

const file = (key: string, extra: Partial<Attachment> = {}): Attachment => ({
  key,
  name: `${key}.png`,
  url: `/files/${key}`,
  size: 0,
  contentType: "image/png",
  ...extra,
});

describe("siblings and the viewer's meta line", () => {
  const siblings = [file("a"), file("b"), file("c", { name: "c.pdf", contentType: "application/pdf", size: 1536 })];

  it.each([
    ["a", -1, null, "b", "image/png · 1 of 3"],
    ["b", 1, "a", "c", "image/png · 2 of 3"],
    ["c", 2, "b", null, "application/pdf · 2 KB · 3 of 3"],
  ])("%s stands at %i between %s and %s", (key, _, previous, next, meta) => {
    const shown = siblings.find((sibling) => sibling.key === key)!;
    const place = siblingPlace(shown, siblings);
    expect(place.previous?.key ?? null).toBe(previous);
    expect(place.next?.key ?? null).toBe(next);
    expect(viewerMeta(shown, place)).toBe(meta);
  });

  it("matches siblings by key, not by identity", () => {
    const place = siblingPlace({ ...siblings[1]! }, siblings);
    expect(place.index).toBe(1);
  });

  it("shows no position for a lone file or one outside the list", () => {
    const lone = file("z", { contentType: "" });
    expect(viewerMeta(lone, siblingPlace(lone, [lone]))).toBe("file");
    const outside = siblingPlace(lone, siblings);
    expect(outside).toMatchObject({ index: -1, previous: null, next: null });
    expect(viewerMeta(lone, outside)).toBe("file");
  });
});

describe("attachmentsOf", () => {
  it("keeps well-formed records in order and fills unknown sizes and types", () => {
    expect(
      attachmentsOf([
        { key: "k1", name: "a.txt", url: "/f/1", size: 12, contentType: "text/plain" },
        { key: "k2", name: "b" },
        "junk",
        null,
        { key: "k3", name: "c", url: "/f/3", size: "big" },
      ]),
    ).toEqual([
      { key: "k1", name: "a.txt", url: "/f/1", size: 12, contentType: "text/plain" },
      { key: "k3", name: "c", url: "/f/3", size: 0, contentType: "" },
    ]);
    expect(attachmentsOf("not a list")).toEqual([]);
  });
});
