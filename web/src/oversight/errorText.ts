/** The message of a failed call, for the page's error banner. */
export function errorText(failure: unknown): string {
  if (failure instanceof Error && failure.message !== "") return failure.message;
  return String(failure);
}
