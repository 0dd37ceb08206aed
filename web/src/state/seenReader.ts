import type { PageAttention } from "./pageAttention.ts";

export interface SeenReader {
  /** The conversation was opened or got new messages. */
  activity(): void;
  /** The page's attention may have changed. */
  attentionChanged(): void;
}

/**
 * Reads an open conversation only while the person can see it. Activity while the page is hidden
 * or its window is in the background waits, so the counts keep what arrived meanwhile, and is
 * read once the page is seen again.
 */
export function createSeenReader(attention: PageAttention, read: () => void): SeenReader {
  let waiting = false;
  const readIfSeen = (): void => {
    if (!attention.seen()) return;
    waiting = false;
    read();
  };
  return {
    activity() {
      waiting = true;
      readIfSeen();
    },
    attentionChanged() {
      if (waiting) readIfSeen();
    },
  };
}
