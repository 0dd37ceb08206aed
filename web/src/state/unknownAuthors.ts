/**
 * The authors of `messages` that the member directory does not know, each
 * once, in order of first appearance; none while the directory is still
 * empty (not loaded yet).
 */
export function unknownAuthorIds(
  messages: readonly { readonly memberId: string }[],
  directory: Readonly<Record<string, unknown>>,
): string[] {
  if (Object.keys(directory).length === 0) return [];
  const unknown = new Set<string>();
  for (const { memberId } of messages) {
    if (!Object.hasOwn(directory, memberId)) unknown.add(memberId);
  }
  return [...unknown];
}
