export { mentionedMemberIds, type MentionDirectory, type MentionDirectoryMember } from "./addressees.ts";
export { escapeHtml } from "./escapeHtml.ts";
export { handleCandidates, resolveHandle, type KnownHandles } from "./handleCandidates.ts";
export { insertIdChips, unwrapChipCode, type TaskTitle } from "./idChips.ts";
export {
  extractMentions,
  isMentionBoundary,
  koreanParticles,
  normalizeHandle,
  replaceMentions,
  specialMentions,
  type MentionOptions,
} from "./mentionGrammar.ts";
export { insertMention, mentionQueryAt, type MentionQuery } from "./mentionQuery.ts";
export { renderMarkdown } from "./renderMarkdown.ts";
export { isSafeHref } from "./sanitizeHtml.ts";
export { scrubAgentText } from "./scrubAgentText.ts";
export { wrapMentions, type HandleTest } from "./wrapMentions.ts";
