/** The largest profile photo the server takes (2 MiB). */
export const MAX_AVATAR_BYTES = 2_097_152;

/** How many leading bytes identify every accepted image type. */
const SNIFF_BYTES = 12;

export type AvatarImageType = "png" | "jpeg" | "gif" | "webp";

export type AvatarCheck = { ok: true; kind: AvatarImageType } | { ok: false; error: "invalid_avatar" };

function startsWith(bytes: ArrayLike<number>, expected: readonly number[], offset = 0): boolean {
  return expected.every((value, index) => bytes[offset + index] === value);
}

function ascii(text: string): number[] {
  return [...text].map((character) => character.charCodeAt(0));
}

const PNG = [137, 80, 78, 71, 13, 10, 26, 10];
const JPEG = [255, 216, 255];
const GIF87A = ascii("GIF87a");
const GIF89A = ascii("GIF89a");
const RIFF = ascii("RIFF");
const WEBP = ascii("WEBP");

/** The image type that a file's first bytes announce, whatever its name says. */
export function sniffImageType(bytes: ArrayLike<number>): AvatarImageType | null {
  if (startsWith(bytes, PNG)) return "png";
  if (startsWith(bytes, JPEG)) return "jpeg";
  if (startsWith(bytes, GIF87A) || startsWith(bytes, GIF89A)) return "gif";
  if (startsWith(bytes, RIFF) && startsWith(bytes, WEBP, 8)) return "webp";
  return null;
}

/** A photo passes with a size from 1 byte to 2 MiB and a known image type. */
export function validateAvatar(size: number, firstBytes: ArrayLike<number>): AvatarCheck {
  if (!Number.isFinite(size) || size <= 0 || size > MAX_AVATAR_BYTES) return { ok: false, error: "invalid_avatar" };
  const kind = sniffImageType(firstBytes);
  return kind === null ? { ok: false, error: "invalid_avatar" } : { ok: true, kind };
}

/** Checks a chosen file before upload; a file that cannot be read fails like a wrong one. */
export async function checkAvatarFile(file: Blob): Promise<AvatarCheck> {
  try {
    const head = new Uint8Array(await file.slice(0, SNIFF_BYTES).arrayBuffer());
    return validateAvatar(file.size, head);
  } catch {
    return { ok: false, error: "invalid_avatar" };
  }
}

/** The alternative text of a member's photo. */
export function avatarAltText(name: string | null | undefined): string {
  return `${name || "Member"} profile photo`;
}
