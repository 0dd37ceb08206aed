export { Composer, type ComposerPrefill, type ComposerProps } from "./Composer.tsx";
export { clearAllDrafts, clearDraft, draftKey, loadDraft, saveDraft, threadDraftScope } from "./drafts.ts";
