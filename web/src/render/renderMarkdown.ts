import type { TaskTitle } from "./idChips.ts";
import { unwrapChipCode } from "./idChips.ts";
import { markdownToHtml } from "./markdown.ts";
import { sanitizeHtml } from "./sanitizeHtml.ts";
import { wrapMentions, type HandleTest } from "./wrapMentions.ts";
import "./markdown.css";

/** Markdown to sanitised HTML with mention spans and id chips, ready to be set as inner HTML. */
export function renderMarkdown(
  text: string,
  isAgentHandle: HandleTest = () => false,
  taskTitle?: TaskTitle,
  isKnownHandle?: HandleTest,
): string {
  const html = markdownToHtml(text);
  const withMentions = wrapMentions(html, isAgentHandle, isKnownHandle);
  return sanitizeHtml(unwrapChipCode(withMentions, taskTitle));
}
