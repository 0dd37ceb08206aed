import type { PageAttention } from "../pageAttention.ts";

/** Page attention the test sets: seen until told otherwise. */
export class FakeAttention implements PageAttention {
  private shown = true;
  private readonly listeners = new Set<() => void>();

  seen(): boolean {
    return this.shown;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  set(seen: boolean): void {
    this.shown = seen;
    for (const listener of [...this.listeners]) listener();
  }
}
