import { createHash, randomBytes } from "node:crypto";

// Opaque ids for records created at run time; seeded records use readable fixed ids.
export function newId(prefix: string): string {
  return `${prefix}_${randomBytes(9).toString("base64url")}`;
}

// Bearer secrets: 256 random bits, URL-safe.
export function newSecret(): string {
  return randomBytes(32).toString("base64url");
}

// Secrets are kept only as their digest, so a dump of the maps reveals no usable token.
export function digestSecret(secret: string): string {
  return createHash("sha256").update(secret, "utf8").digest("hex");
}
