/** An agent handle as typed: lower case, and only a-z, digits, ".", "_" and "-" kept. */
export function agentHandle(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9._-]/g, "");
}
