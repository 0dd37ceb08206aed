import { loadDraft, saveDraft, type DraftStorageSource } from "./drafts.ts";

/** The scope the composer last saw and the text it last stored there. */
export interface DraftMemory {
  readonly scope: string;
  readonly text: string;
}

export type DraftSync =
  | { readonly kind: "stored"; readonly memory: DraftMemory }
  /** The scope changed: the box takes `text` and drops its pending attachments. */
  | { readonly kind: "switched"; readonly memory: DraftMemory; readonly text: string };

/**
 * Keeps the draft in step with the box after every change of scope or text:
 * on a new scope the old one keeps what was last typed there and the new
 * one's draft comes back; otherwise every keystroke is stored.
 */
export function syncDraft(memory: DraftMemory | null, scope: string, text: string, storage?: DraftStorageSource): DraftSync {
  if (memory === null || memory.scope !== scope) {
    if (memory !== null) saveDraft(memory.scope, memory.text, storage);
    return { kind: "switched", memory: { scope, text: "" }, text: loadDraft(scope, storage)?.body ?? "" };
  }
  saveDraft(scope, text, storage);
  return { kind: "stored", memory: { scope, text } };
}
