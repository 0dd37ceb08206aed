import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { iconFiles } from "../../../tools/brand-mark.mjs";

const icons = iconFiles();
const read = (path: string) => readFileSync(new URL(path, import.meta.url), "utf8");

/** Width and height of a PNG from its header. */
function pngSize(data: Uint8Array): [number, number] {
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  expect([...data.subarray(1, 4)].map((c) => String.fromCharCode(c)).join("")).toBe("PNG");
  return [view.getUint32(16), view.getUint32(20)];
}

/** The side and bit depth of every image of an ICO file, from its directory. */
function icoImages(data: Uint8Array): [number, number][] {
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  expect([view.getUint16(0, true), view.getUint16(2, true)]).toEqual([0, 1]);
  const count = view.getUint16(4, true);
  return Array.from({ length: count }, (_, i) => [data[6 + 16 * i] ?? -1, view.getUint16(6 + 16 * i + 6, true)]);
}

describe("the page shell", () => {
  const html = read("../../index.html");

  it("carries no inline script or style and renders into #root inside body.qd-body", () => {
    expect(html).not.toMatch(/<script(?![^>]*\bsrc=)[^>]*>/);
    expect(html).not.toMatch(/<style\b|\sstyle=/);
    expect(html).toMatch(/<body class="qd-body">\s*<div id="root"><\/div>\s*<\/body>/);
  });

  it("links every icon the page offers, in order", () => {
    const links = [...html.matchAll(/<link rel="([^"]+)" href="([^"]+)"/g)].map((m) => m.slice(1).join(" "));
    expect(links).toEqual([
      "icon /favicon.ico",
      "icon /favicon.svg",
      "icon /favicon-32.png",
      "icon /favicon-16.png",
      "apple-touch-icon /apple-touch-icon.png",
      "manifest /site.webmanifest",
    ]);
  });
});

describe("the crawler rules", () => {
  const lines = read("../../public/robots.txt").split("\n");
  const rules = lines.filter((line) => line.trim() !== "" && !line.startsWith("#"));

  it("keep the data and file paths out and allow the rest", () => {
    expect(rules).toEqual(["User-agent: *", "Disallow: /api/", "Disallow: /files/", "Allow: /"]);
    expect(lines.filter((line) => line.startsWith("#")).length).toBeGreaterThan(0);
  });
});

describe("the web manifest", () => {
  const manifest = JSON.parse(read("../../public/site.webmanifest")) as {
    icons: { src: string; sizes: string; purpose?: string }[];
  } & Record<string, unknown>;

  it("names the application and icons the build writes", () => {
    expect(manifest).toMatchObject({ name: "Tallowin", short_name: "Tallowin", start_url: "/", display: "standalone" });
    const written = new Set(icons.map((file) => `/${file.name}`));
    for (const icon of manifest.icons) expect(written.has(icon.src)).toBe(true);
    expect(manifest.icons.find((icon) => icon.src === "/favicon-512.png")?.purpose).toBe("any maskable");
  });
});

describe("the icon files", () => {
  const files = new Map(icons.map((file) => [file.name, file.data]));

  it.each([
    ["favicon-16.png", 16],
    ["favicon-32.png", 32],
    ["favicon-192.png", 192],
    ["favicon-512.png", 512],
    ["apple-touch-icon.png", 180],
  ])("%s is %i pixels square", (name, side) => {
    expect(pngSize(files.get(name)!)).toEqual([side, side]);
  });

  it("packs 16, 32 and 48 pixel 32-bit images into favicon.ico", () => {
    expect(icoImages(files.get("favicon.ico")!)).toEqual([
      [16, 32],
      [32, 32],
      [48, 32],
    ]);
  });

  it.each(["favicon.svg", "apple-touch-icon.svg", "logo-mark.svg", "logo-mark-sm.svg"])("%s has a 512 view box", (name) => {
    expect(new TextDecoder().decode(files.get(name))).toMatch(/^<svg [^>]*viewBox="0 0 512 512"/);
  });
});
