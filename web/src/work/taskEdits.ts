import type { MemberInfo } from "./members.ts";
import type { Task } from "./task.ts";

/** The title to send when the title input is left: trimmed, and nothing when empty or unchanged. */
export function titleToSend(draft: string, stored: string): string | null {
  const title = draft.trim();
  return title === "" || title === stored ? null : title;
}

/** The description to send when it is left: the draft as typed, nothing when unchanged. */
export function descriptionToSend(draft: string, stored: string | null): string | null {
  return draft === (stored ?? "") ? null : draft;
}

export const MAX_CANDIDATES = 20;

/** Members not yet assigned whose name or handle holds the filter (any case), the first 20. */
export function assigneeCandidates(members: readonly MemberInfo[], assigned: readonly string[], filter: string): MemberInfo[] {
  const wanted = filter.trim().toLowerCase();
  return members
    .filter((member) => !assigned.includes(member.memberId))
    .filter((member) => wanted === "" || member.name.toLowerCase().includes(wanted) || member.handle.toLowerCase().includes(wanted))
    .slice(0, MAX_CANDIDATES);
}

/** "done/total" of the subtasks, or "" without any. */
export function subtaskTally(subtasks: readonly Task[]): string {
  if (subtasks.length === 0) return "";
  return `${subtasks.filter((task) => task.status === "done").length}/${subtasks.length}`;
}
