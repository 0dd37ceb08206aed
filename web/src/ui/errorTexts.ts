import { MAX_STATUS_TEXT } from "../state/index.ts";

// The sentences shown for failed calls, one table per family of screens, and the codes they key on.

/** Sentences for the server's error codes, shown by forms across the client. */
const authErrors: Readonly<Record<string, string>> = {
  email_in_use: "That email is already registered. Try signing in instead.",
  handle_in_use: "That handle is taken. Pick another.",
  workspace_handle_in_use: "That workspace handle is taken.",
  invalid_credentials: "Wrong email or password.",
  unauthenticated: "Your session has expired. Sign in again.",
  unauthorized: "You don't have permission to do that.",
  guest_read_only: "Guests can read and chat, but can't change that.",
  disabled_in_vorsanta_mode: "That feature is not available on this server.",
  not_a_member: "You aren't a member of that workspace.",
  not_admin: "Only workspace admins can do that.",
  no_workspace_selected: "Pick a workspace first.",
  no_workspace: "You aren't in a workspace yet.",
  already_accepted: "That invite has already been used.",
  invite_expired: "That invite has expired. Ask a workspace admin for a new one.",
  invite_email_mismatch: "Sign in with, or enter, the email address this invite was sent to.",
  not_found: "Not found.",
  validation: "Some fields are missing or invalid.",
  freeapi_base_url_required: "FreeLLMAPI needs a base URL (for example http://your-server:3200/v1).",
  hermes_home_exists: "An agent with that handle already has a Hermes directory. Pick a different handle.",
  hermes_setup_failed: "Hermes setup failed. Check Docker is running + the hermes image is available.",
  openclaw_home_exists: "An agent with that handle already has an OpenClaw directory. Pick a different handle.",
  openclaw_setup_failed: "OpenClaw setup failed. Check Docker is running + the openclaw image is available.",
  unsupported_openclaw_provider: "OpenClaw doesn't support that inference provider. Pick Anthropic, OpenAI, OpenRouter, or FreeLLMAPI.",
};

const moderationErrors: Readonly<Record<string, string>> = {
  cannot_report_self: "You can't report yourself.",
  cannot_block_self: "You can't block yourself.",
  not_found: "That is no longer there.",
  invalid_report: "Pick a reason, and keep the note under 500 characters.",
  invalid_action: "That action doesn't apply to this report.",
  already_resolved: "Someone already handled this report.",
  admin_only: "Only team admins can do that.",
  http_429: "Too many attempts. Try again in a little while.",
};

const TRY_AGAIN = "Something went wrong. Try again.";

/** The code an error carries: its message, or the value itself as text. */
export function errorCode(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** A failed one-off action's alert: its name, " failed: " and the error's code. */
export function failureText(action: string, error: unknown): string {
  return `${action} failed: ${errorCode(error)}`;
}

function lookup(table: Readonly<Record<string, string>>, code: string): string | undefined {
  return Object.hasOwn(table, code) ? table[code] : undefined;
}

/** The sentence for a failed call; server errors by status, unknown codes generically. */
export function errorText(error: unknown): string {
  if (error === null || error === undefined) return "Something went wrong.";
  const code = errorCode(error);
  const sentence = lookup(authErrors, code);
  if (sentence !== undefined) return sentence;
  if (code.startsWith("http_")) return `Server error (${code.slice("http_".length)}). Try again.`;
  return TRY_AGAIN;
}

/** The sentence for a failed report, block or report-queue call. */
export function moderationError(error: unknown): string {
  return lookup(moderationErrors, errorCode(error)) ?? TRY_AGAIN;
}

/** The message of a failed call as it stands, for a page's error banner. */
export function failureMessage(failure: unknown): string {
  if (failure instanceof Error && failure.message !== "") return failure.message;
  return String(failure);
}

const settingsErrors: Readonly<Record<string, string>> = {
  last_admin: "You can't remove or demote the last admin.",
  admin_only: "Only admins can do that.",
  member_not_found: "That member isn't in this workspace.",
  already_accepted: "That invite was already accepted.",
  invite_expired: "That invite has expired.",
  not_found: "Not found.",
  email_in_use: "That email is already taken.",
  handle_in_use: "That handle is already taken.",
  invalid_handle: "Handles are 2–40 letters, numbers, dots, dashes.",
  wrong_password: "Current password is incorrect.",
  resend_too_soon: "That invite was just sent — wait a minute before sending it again.",
};

/** The settings sentence of a server code; the code itself when there is none. */
export function settingsErrorText(code: string): string {
  return lookup(settingsErrors, code) ?? code;
}

/** The code of a failed save; "save_failed" when the failure carries none. */
export function saveErrorCode(error: unknown): string {
  return error instanceof Error && error.message !== "" ? error.message : "save_failed";
}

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
