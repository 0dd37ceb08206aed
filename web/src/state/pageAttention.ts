/** Whether the person can see the page: it is shown and its window has focus. */
export interface PageAttention {
  seen(): boolean;
  /** Calls `listener` whenever `seen` may have changed; returns the remover. */
  subscribe(listener: () => void): () => void;
}

/**
 * The document's visibility and its window's focus. Inside the desktop shell the window's focus
 * and a hidden window reach the page through the same two.
 */
export const documentAttention: PageAttention = {
  seen: () => document.visibilityState === "visible" && document.hasFocus(),
  subscribe(listener) {
    window.addEventListener("focus", listener);
    window.addEventListener("blur", listener);
    document.addEventListener("visibilitychange", listener);
    return () => {
      window.removeEventListener("focus", listener);
      window.removeEventListener("blur", listener);
      document.removeEventListener("visibilitychange", listener);
    };
  },
};
