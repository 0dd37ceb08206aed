/** The reply of GET "/invite/{token}". */
export interface InvitePreview {
  readonly emailHint: string;
  readonly workspace?: { readonly name: string; readonly handle: string };
  readonly viewer?: { readonly email: string; readonly alreadyMember: boolean; readonly emailMatches: boolean };
}

/** The reply as the server may send it: `workspace` and `viewer` may also be null. */
export interface InvitePreviewReply {
  readonly emailHint: string;
  readonly workspace?: InvitePreview["workspace"] | null;
  readonly viewer?: InvitePreview["viewer"] | null;
}

/** The preview as the page reads it: a null workspace or viewer is an absent one. */
export function invitePreviewOf({ emailHint, workspace, viewer }: InvitePreviewReply): InvitePreview {
  return { emailHint, ...(workspace != null && { workspace }), ...(viewer != null && { viewer }) };
}

export type InvitePanel = "member" | "join-as-self" | "other-email" | "vorsanta-signin" | "join-form";

/** How far the page knows the server's account model. */
export type AccountModelState = "vorsanta" | "local" | "pending";

/** The one panel an invitation shows, or null while nothing may show yet. */
export function invitePanel(preview: InvitePreview | undefined, model: AccountModelState): InvitePanel | null {
  if (preview === undefined) return null;
  const { viewer } = preview;
  if (viewer !== undefined) {
    if (viewer.alreadyMember) return "member";
    return viewer.emailMatches ? "join-as-self" : "other-email";
  }
  if (model === "vorsanta") return "vorsanta-signin";
  return model === "local" ? "join-form" : null;
}
