export interface AppLogEntry {
  id: string;
  event: string;
  message: string;
}

/** A task's HTML deliverable hosted as a preview; publication is a separate decision. */
export interface AppPreview {
  id: string;
  name: string;
  /** "preview", "pending" (publication requested), "published", or another word. */
  status: string;
  previewUrl: string;
  publicUrl: string | null;
  /** Newest first. */
  deployments: { healthStatus: string }[];
  /** Newest first. */
  logs: AppLogEntry[];
}

export interface HtmlArtifact {
  id: string;
  name: string;
}

export interface AppForm {
  taskId: string;
  artifactId: string;
  name: string;
}

export const INITIAL_APP_FORM: AppForm = { taskId: "", artifactId: "", name: "" };

const LOGS_SHOWN = 4;

/**
 * The deliverables in a reply of GET "/tasks/<id>/artifacts" that can become a preview: those
 * whose content type names HTML, in any letter case ("text/HTML" is HTML too).
 */
export function htmlArtifacts(reply: unknown): HtmlArtifact[] {
  const artifacts = (reply as { artifacts?: unknown } | null | undefined)?.artifacts;
  if (!Array.isArray(artifacts)) return [];
  return artifacts.flatMap((entry: { id?: unknown; name?: unknown; contentType?: unknown } | null) =>
    typeof entry?.id === "string" &&
    typeof entry.name === "string" &&
    typeof entry.contentType === "string" &&
    entry.contentType.toLowerCase().includes("html")
      ? [{ id: entry.id, name: entry.name }]
      : [],
  );
}

export function canCreatePreview(form: AppForm): boolean {
  return form.taskId !== "" && form.artifactId !== "" && form.name.trim() !== "";
}

export type AppAction = "request-publish" | "approve" | "reject";

/** What a viewer may do with an app in its status: nothing for a spectator. */
export function appActions(status: string, spectator: boolean): AppAction[] {
  if (spectator) return [];
  if (status === "preview") return ["request-publish"];
  if (status === "pending") return ["approve", "reject"];
  return [];
}

/** The newest log entries shown on a card, each as its event and, with a message, " — " and it. */
export function logLines(logs: readonly AppLogEntry[] | undefined): { id: string; text: string }[] {
  return (logs ?? []).slice(0, LOGS_SHOWN).map((entry) => ({
    id: entry.id,
    text: entry.message ? `${entry.event} — ${entry.message}` : entry.event,
  }));
}
