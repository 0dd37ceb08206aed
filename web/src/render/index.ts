export { mentionedMemberIds, type MentionDirectory, type MentionDirectoryMember } from "./addressees.ts";
export { escapeHtml } from "./escapeHtml.ts";
export { handleCandidates, resolveHandle, type KnownHandles } from "./handleCandidates.ts";
export { ImageCard, ImageCardBlock, type ImageCardBlockProps, type ImageCardProps } from "./ImageCard.tsx";
export { messageSegments, splitImageCardBlocks, type BodySegment, type DisplaySegment } from "./imageCardBlocks.ts";
export { cardHref, cardLabel, imageCardLimits, isSafeCardUrl, parseImageCards, type ImageCardRecord } from "./imageCards.ts";
export { fetchProxiedImage, imageProxyUrl, type ProxiedImage, type ProxyAccess } from "./imageProxy.ts";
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
export { createObjectUrlCache, type CachedObjectUrl, type ObjectUrlCache, type ObjectUrls } from "./objectUrlCache.ts";
export { renderMarkdown } from "./renderMarkdown.ts";
export { isSafeHref, sanitizeWithDefaults } from "./sanitizeHtml.ts";
export { scrubAgentText } from "./scrubAgentText.ts";
export type { CardState } from "./useCardSource.ts";
export { wrapMentions, type HandleTest } from "./wrapMentions.ts";
