/** Where the direct-message page's own creation of the conversation stands. */
export type DmCreation =
  | { readonly status: "idle" }
  | { readonly status: "creating" }
  | { readonly status: "created"; readonly id: string }
  | { readonly status: "failed"; readonly error: unknown };

/** What the direct-message page shows, once the user and the conversation list are known. */
export type DmView =
  | { readonly kind: "show"; readonly id: string }
  | { readonly kind: "create" }
  | { readonly kind: "opening" }
  | { readonly kind: "private" }
  | { readonly kind: "failed"; readonly error: unknown };

/**
 * The conversation found in the list wins; then the one this page created, which the list may not
 * show yet. A spectator never creates. A failed creation stays failed until the person asks again,
 * so a list that changes with every incoming message does not send a new request each time.
 */
export function dmView(foundId: string | undefined, creation: DmCreation, spectator: boolean): DmView {
  if (foundId !== undefined) return { kind: "show", id: foundId };
  if (creation.status === "created") return { kind: "show", id: creation.id };
  if (spectator) return { kind: "private" };
  if (creation.status === "failed") return { kind: "failed", error: creation.error };
  return creation.status === "creating" ? { kind: "opening" } : { kind: "create" };
}
