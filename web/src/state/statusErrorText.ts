import { MAX_STATUS_TEXT } from "./memberStatus.ts";

/** The sentence shown for a status or profile-photo error code. */
export function statusErrorText(code: string): string {
  switch (code) {
    case "invalid_status":
      return `That status can't be saved — use up to ${MAX_STATUS_TEXT} characters of text (no line breaks) and one emoji with no spaces.`;
    case "invalid_status_expiry":
      return "Pick a time in the future, no more than a year ahead.";
    case "invalid_avatar":
    case "file_too_large":
      return "Use a PNG, JPEG, WebP or GIF up to 2 MB.";
    case "no_file":
      return "Choose a photo first.";
    default:
      return "Couldn't save that. Please try again.";
  }
}
