import { normalizeHandle, renderMarkdown } from "../render/index.ts";
import { useTasks, useUiStore } from "../state/index.ts";

export type RenderBody = (markdown: string) => string;

interface TaskRecord {
  id: string;
  title?: unknown;
}

interface DirectoryEntry {
  handle?: string | null;
  kind?: string;
}

/** Rendered bodies a renderer keeps, so rows scrolled out and back in are not rendered again. */
const KEPT_BODIES = 2000;

/**
 * The Markdown renderer of message bodies for one directory and task list: agent handles,
 * known handles and task titles. It keeps what it rendered, per body.
 */
export function messageRenderer(directory: Readonly<Record<string, DirectoryEntry>>, tasks: readonly TaskRecord[] | undefined): RenderBody {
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
  const rendered = new Map<string, string>();
  return (markdown: string) => {
    const kept = rendered.get(markdown);
    if (kept !== undefined) return kept;
    const html = renderMarkdown(markdown, isAgentHandle, taskTitle, isKnownHandle);
    if (rendered.size >= KEPT_BODIES) rendered.delete(rendered.keys().next().value as string);
    rendered.set(markdown, html);
    return html;
  };
}

const NO_TASKS: readonly TaskRecord[] = [];
const renderers = new WeakMap<object, WeakMap<object, RenderBody>>();

/**
 * The renderer for the current directory and task list, one for every row that shows them: a new
 * one only when either of them changes.
 */
export function useMessageRenderer(): RenderBody {
  const directory = useUiStore((state) => state.directory);
  const { data: taskList } = useTasks();
  const tasks = (taskList?.tasks as readonly TaskRecord[] | undefined) ?? NO_TASKS;
  let byTasks = renderers.get(directory);
  if (byTasks === undefined) renderers.set(directory, (byTasks = new WeakMap()));
  let render = byTasks.get(tasks);
  if (render === undefined) byTasks.set(tasks, (render = messageRenderer(directory, tasks)));
  return render;
}
