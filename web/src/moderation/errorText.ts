/** Sentences for the server's error codes, shown by forms across the client. */
export const authErrors: Readonly<Record<string, string>> = {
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
  unsupported_openclaw_provider:
    "OpenClaw doesn't support that inference provider. Pick Anthropic, OpenAI, OpenRouter, or FreeLLMAPI.",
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
