const sentences: Readonly<Record<string, string>> = {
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
  return Object.hasOwn(sentences, code) ? (sentences[code] as string) : code;
}

/** The code of a failed call. */
export function errorCodeOf(error: unknown): string {
  return error instanceof Error && error.message !== "" ? error.message : "save_failed";
}
