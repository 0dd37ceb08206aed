import type { Me, MeWorkspace } from "../state/index.ts";

/** The chip's letter: the first character of the trimmed name in upper case, "?" without one. */
export function workspaceInitial(name: string | null | undefined): string {
  const first = Array.from((name ?? "").trim())[0];
  return first === undefined ? "?" : first.toUpperCase();
}

/** The chip's title: the name and the handle in brackets. */
export function workspaceChipTitle(workspace: MeWorkspace, me: Me): string {
  const handle = workspace.handle ?? me.user.handle ?? "";
  return `${workspace.name} (@${handle})`;
}

/** The workspace the user works in, when it is among theirs. */
export function currentWorkspace(me: Me | null | undefined): MeWorkspace | undefined {
  if (me == null || me.workspaceId === null) return undefined;
  return me.workspaces.find((workspace) => workspace.id === me.workspaceId);
}
