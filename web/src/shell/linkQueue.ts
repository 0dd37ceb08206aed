export type LinkHandler = (text: string) => void;

/** Links that arrive before a handler exists wait here, up to this many; later ones are dropped. */
export const EARLY_LINK_LIMIT = 8;

export interface LinkQueue {
  push: (text: string) => void;
  setHandler: (handler: LinkHandler | null) => void;
}

/** A hand-over point between the shell's link callback and the page's link handler. */
export function createLinkQueue(limit: number = EARLY_LINK_LIMIT): LinkQueue {
  const waiting: string[] = [];
  let current: LinkHandler | null = null;
  return {
    push(text) {
      if (current) current(text);
      else if (waiting.length < limit) waiting.push(text);
    },
    setHandler(handler) {
      current = handler;
      if (!handler) return;
      for (const text of waiting.splice(0)) handler(text);
    },
  };
}

const shellLinks = createLinkQueue();

/** The shell's link callback: hands the text to the installed handler, or queues it. */
export const pushShellLink: (text: string) => void = shellLinks.push;

/** Installs the link handler (flushing the queue in arrival order); null uninstalls it. */
export const setLinkHandler: (handler: LinkHandler | null) => void = shellLinks.setHandler;
