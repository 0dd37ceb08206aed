import { cleanup, render } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { FileEntry } from "./FileEntry.tsx";
import { fileRowsOf } from "./fileRules.ts";

afterEach(cleanup);

function tile(file: Record<string, unknown>): HTMLElement {
  const [row] = fileRowsOf({ files: [{ source: "message", messageId: "m1", key: "k1", url: "/api/files/k1", ...file }] });
  const { container } = render(
    <MemoryRouter>
      <FileEntry row={row!} mayDelete={false} deleting={false} onOpen={() => undefined} onDelete={() => undefined} />
    </MemoryRouter>,
  );
  return container.querySelector<HTMLElement>(".file-tile")!;
}

describe("FileEntry's tile", () => {
  it.each([
    { file: { name: "report.PDF", contentType: "" }, label: "PDF", colours: ["bg-red-50", "text-red-600"] },
    { file: { name: "notes.csv", contentType: "text/csv" }, label: "SHEET", colours: ["bg-emerald-50", "text-emerald-600"] },
    { file: { name: "photo.png", contentType: "image/png", exists: false }, label: "IMAGE", colours: ["bg-violet-50", "text-violet-600"] },
    // A picture whose address is not on the server is never fetched.
    {
      file: { name: "photo.png", contentType: "image/png", url: "x:.evil.example/p" },
      label: "IMAGE",
      colours: ["bg-violet-50", "text-violet-600"],
    },
    { file: { name: "blob.bin", contentType: "application/octet-stream" }, label: "FILE", colours: ["bg-slate-100", "text-slate-500"] },
  ])("shows $file.name with the label $label and the kind's colours", ({ file, label, colours }) => {
    const shown = tile(file);
    expect(shown.title).toBe(label);
    expect([...shown.classList]).toEqual(expect.arrayContaining(colours));
    expect(shown.querySelector("svg")).not.toBeNull();
  });
});
