import type { TaskActivity } from "./task.ts";

function payloadText(payload: TaskActivity["payload"], key: string): string {
  const value = payload?.[key];
  return typeof value === "string" || typeof value === "number" ? String(value) : "";
}

const FIXED: Readonly<Record<string, string>> = {
  created: "created",
  renamed: "renamed",
  assigned: "assigned someone",
  unassigned: "unassigned someone",
  labels_changed: "updated labels",
  link_added: "added a link",
  link_removed: "removed a link",
  comment: "commented",
};

/** One activity entry in words; a kind this client does not know reads as the kind itself. */
export function activityText(entry: Pick<TaskActivity, "kind" | "payload">): string {
  const { kind, payload } = entry;
  if (Object.hasOwn(FIXED, kind)) return FIXED[kind]!;
  if (kind === "status_changed") return `status → ${payloadText(payload, "to") || "?"}`;
  if (kind === "progress_changed") return `progress → ${payloadText(payload, "to") || "?"}%`;
  if (kind === "planned") {
    const assignee = payloadText(payload, "assignee");
    const why = payloadText(payload, "rationale") || payloadText(payload, "routing");
    return `planned by goal ${assignee ? `→ @${assignee}` : "(unassigned)"}${why ? ` — ${why}` : ""}`;
  }
  return kind;
}

/** The entries shown: the first 8 in the order received, each id once. */
export function shownActivity(activity: readonly TaskActivity[]): TaskActivity[] {
  return uniqueById(activity).slice(0, 8);
}

/** Each id once, at its first place: an event that arrived twice shows once. */
export function uniqueById<T extends { id: string }>(items: readonly T[]): T[] {
  const seen = new Set<string>();
  return items.filter((item) => !seen.has(item.id) && (seen.add(item.id), true));
}

/** Two-digit hour and minute in the viewer's time zone. */
export function clockTime(iso: string): string {
  const time = Date.parse(iso);
  if (Number.isNaN(time)) return "";
  const date = new Date(time);
  return `${String(date.getHours()).padStart(2, "0")}:${String(date.getMinutes()).padStart(2, "0")}`;
}
