import { useMemo } from "react";
import { normalizeHandle, renderMarkdown } from "../render/index.ts";
import { useTasks, useUiStore } from "../state/index.ts";

export type RenderBody = (markdown: string) => string;

interface TaskRecord {
  id: string;
  title?: unknown;
}

/**
 * The Markdown renderer of message bodies for the current directory and task list: agent
 * handles, known handles and task titles. A new function only when either of them changes.
 */
export function useMessageRenderer(): RenderBody {
  const directory = useUiStore((state) => state.directory);
  const { data: taskList } = useTasks();
  const tasks = taskList?.tasks as readonly TaskRecord[] | undefined;
  return useMemo(() => {
    const known = new Set<string>();
    const agents = new Set<string>();
    for (const member of Object.values(directory)) {
      if (!member.handle) continue;
      const normal = normalizeHandle(member.handle);
      known.add(normal);
      if (member.kind === "agent") agents.add(normal);
    }
    const titles = new Map<string, string>();
    for (const task of tasks ?? []) {
      if (typeof task.title === "string") titles.set(task.id, task.title);
    }
    const isAgentHandle = (handle: string) => agents.has(handle);
    const isKnownHandle = (handle: string) => known.has(handle);
    const taskTitle = (id: string) => titles.get(id) ?? null;
    return (markdown: string) => renderMarkdown(markdown, isAgentHandle, taskTitle, isKnownHandle);
  }, [directory, tasks]);
}
