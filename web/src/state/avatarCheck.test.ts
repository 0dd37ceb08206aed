import { describe, expect, it } from "vitest";
import { avatarAltText, checkAvatarFile, MAX_AVATAR_BYTES, sniffImageType, validateAvatar } from "./avatarCheck.ts";

const bytes = (...parts: (number[] | string)[]) =>
  new Uint8Array(parts.flatMap((part) => (typeof part === "string" ? [...part].map((c) => c.charCodeAt(0)) : part)));

const PNG = bytes([137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13]);
const JPEG = bytes([255, 216, 255, 224, 0, 16], "JFIF");
const GIF = bytes("GIF89a", [1, 0, 1, 0]);
const WEBP = bytes("RIFF", [36, 0, 0, 0], "WEBP");

describe("sniffImageType", () => {
  it.each([
    ["PNG", PNG, "png"],
    ["JPEG", JPEG, "jpeg"],
    ["GIF89a", GIF, "gif"],
    ["GIF87a", bytes("GIF87a"), "gif"],
    ["WebP", WEBP, "webp"],
    ["RIFF without WEBP (a WAV file)", bytes("RIFF", [36, 0, 0, 0], "WAVE"), null],
    ["a PNG signature cut short", PNG.slice(0, 7), null],
    ["GIF of an unknown version", bytes("GIF90a"), null],
    ["SVG text", bytes("<svg xmlns="), null],
    ["nothing", bytes(), null],
  ])("%s", (_name, head, expected) => {
    expect(sniffImageType(head)).toBe(expected);
  });
});

describe("validateAvatar", () => {
  it.each([
    ["a PNG of exactly 2 MiB", MAX_AVATAR_BYTES, PNG, { ok: true, kind: "png" }],
    ["a one-byte-larger PNG", MAX_AVATAR_BYTES + 1, PNG, { ok: false, error: "invalid_avatar" }],
    ["an empty file", 0, PNG, { ok: false, error: "invalid_avatar" }],
    ["a negative size", -1, PNG, { ok: false, error: "invalid_avatar" }],
    ["a size that is not a number", Number.NaN, PNG, { ok: false, error: "invalid_avatar" }],
    ["an infinite size", Number.POSITIVE_INFINITY, PNG, { ok: false, error: "invalid_avatar" }],
    ["an unknown type", 100, bytes("%PDF-1.7"), { ok: false, error: "invalid_avatar" }],
    ["a small WebP", 100, WEBP, { ok: true, kind: "webp" }],
  ])("%s", (_name, size, head, expected) => {
    expect(validateAvatar(size, head)).toEqual(expected);
  });
});

describe("checkAvatarFile", () => {
  it("goes by the file's bytes, not its name or type", async () => {
    const file = new File([JPEG, new Uint8Array(500)], "cat.gif", { type: "image/gif" });
    expect(await checkAvatarFile(file)).toEqual({ ok: true, kind: "jpeg" });
  });

  it.each([
    ["a text file named as a PNG", new File(["hello"], "photo.png", { type: "image/png" })],
    ["an empty file", new File([], "empty.png")],
    ["a PNG over 2 MiB", new File([PNG, new Uint8Array(MAX_AVATAR_BYTES)], "big.png")],
  ])("refuses %s", async (_name, file) => {
    expect(await checkAvatarFile(file)).toEqual({ ok: false, error: "invalid_avatar" });
  });

  it("refuses a file that cannot be read", async () => {
    const unreadable = new Blob([PNG]);
    unreadable.slice = () => ({ arrayBuffer: () => Promise.reject(new Error("NotReadableError")) }) as unknown as Blob;
    expect(await checkAvatarFile(unreadable)).toEqual({ ok: false, error: "invalid_avatar" });
  });
});

describe("texts", () => {
  it.each([
    ["Ada Lovelace", "Ada Lovelace profile photo"],
    ["", "Member profile photo"],
    [null, "Member profile photo"],
  ])("the photo of %j is described as %j", (name, expected) => {
    expect(avatarAltText(name)).toBe(expected);
  });
});
