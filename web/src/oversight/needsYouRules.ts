import { apiPath, appPath } from "../api/index.ts";

/** Rules of the needs-you inbox: labels, the call behind each action, and which links may be followed. */

export interface NeedsYouCall {
  path: string;
  body: unknown;
}

/** The kind as a tag: every "_" a space. */
export function kindLabel(kind: string): string {
  return kind.replaceAll("_", " ");
}

/** An action word as a button label: only its first "_" becomes a space. */
export function actionLabel(action: string): string {
  return action.replace("_", " ");
}

export function isLinkAction(action: string): boolean {
  return action === "open" || action === "preview";
}

export type ActionTone = "positive" | "negative" | "neutral";

export function actionTone(action: string): ActionTone {
  if (action === "approve" || action === "resume") return "positive";
  if (action === "deny" || action === "reject" || action === "cancel") return "negative";
  return "neutral";
}

/** The kinds of item whose actions send a request; the actions of any other kind send nothing. */
type ActionableKind = "approval" | "app_publish" | "workflow_wait" | "connector_error";

const ACTIONABLE_KINDS: ReadonlySet<string> = new Set<ActionableKind>(["approval", "app_publish", "workflow_wait", "connector_error"]);

function isActionableKind(kind: string): kind is ActionableKind {
  return ACTIONABLE_KINDS.has(kind);
}

/**
 * The request an action sends, or null when the pair sends nothing. `answer` is the prompted
 * note (approvals) or steering text (workflow waits).
 */
export function needsYouCall(kind: string, targetId: string, action: string, answer: string): NeedsYouCall | null {
  if (targetId === "" || !isActionableKind(kind)) return null;
  switch (kind) {
    case "approval": {
      const note = answer.trim() === "" ? {} : { note: answer };
      return { path: apiPath`/approvals/${targetId}`, body: { decision: action, ...note } };
    }
    case "app_publish":
      return { path: apiPath`/apps/${targetId}/review`, body: { decision: action } };
    case "workflow_wait":
      if (action === "resume") {
        return {
          path: apiPath`/workflow-runs/${targetId}/resume`,
          body: { approved: true, output: { reviewedFrom: "needs-you" } },
        };
      }
      if (action === "cancel") {
        return {
          path: apiPath`/workflow-runs/${targetId}/control`,
          body: { action: "cancel", reason: "Cancelled from Needs you" },
        };
      }
      if (action === "steer") {
        return { path: apiPath`/workflow-runs/${targetId}/control`, body: { action: "steer", text: answer } };
      }
      return null;
    case "connector_error":
      return action === "recheck" ? { path: apiPath`/connectors/${targetId}/check`, body: {} } : null;
  }
}

export type FollowableLink = { kind: "app"; path: string } | { kind: "web"; href: string };

/**
 * A link from the server, followed only when it is a path inside the application or an https
 * address; anything else (other schemes, protocol-relative or backslash tricks) is not a link.
 */
export function followableLink(link: unknown): FollowableLink | null {
  if (typeof link !== "string") return null;
  const path = appPath(link);
  if (path !== null) return { kind: "app", path };
  try {
    const url = new URL(link);
    return url.protocol === "https:" && url.hostname !== "" ? { kind: "web", href: url.href } : null;
  } catch {
    return null;
  }
}

export type PriorityTint = "critical" | "high" | "normal";

/**
 * An item's tile: tinted for the two known urgent priorities, and warning
 * for every priority but "normal", words this page does not know included.
 * A missing priority reads as normal, as its tag does.
 */
export function needsYouTile(priority: string): { tint: PriorityTint; warning: boolean } {
  const tint = priority === "critical" || priority === "high" ? priority : "normal";
  return { tint, warning: priority !== "normal" && priority !== "" };
}
