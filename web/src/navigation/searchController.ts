import { SearchCache } from "./searchCache.ts";
import { SHORTEST_QUERY, type SearchMatch } from "./searchMatch.ts";

/** The pause after the last change before a request goes out. */
export const SEARCH_PAUSE_MS = 220;

export interface SearchState {
  /** The text as typed; a failed search keeps it. */
  text: string;
  results: readonly SearchMatch[];
  loading: boolean;
  /** The failure of the current request, when it failed for another reason than being overtaken; it clears the results. */
  error: unknown;
  active: number;
}

export interface SearchEnv {
  fetch(query: string, signal: AbortSignal): Promise<SearchMatch[]>;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const pageEnv: Omit<SearchEnv, "fetch"> = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

const INITIAL: SearchState = { text: "", results: [], loading: false, error: null, active: 0 };

/**
 * The search box's rules without the view: a pause before asking, one request
 * at a time (an overtaken one is aborted), answers kept in a small cache.
 */
export class SearchController {
  private state: SearchState = INITIAL;
  private readonly listeners = new Set<() => void>();
  private readonly cache = new SearchCache<SearchMatch[]>();
  private readonly env: SearchEnv;
  private wait: unknown = null;
  private inFlight: AbortController | null = null;

  constructor(env: Pick<SearchEnv, "fetch"> & Partial<SearchEnv>) {
    this.env = { ...pageEnv, ...env };
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly snapshot = (): SearchState => this.state;

  change(text: string): void {
    this.cancelWait();
    const query = text.trim();
    if (query.length < SHORTEST_QUERY) {
      this.abortInFlight();
      this.update({ text, results: [], loading: false, error: null, active: 0 });
      return;
    }
    const cached = this.cache.get(query);
    if (cached !== undefined) {
      this.abortInFlight();
      this.update({ text, results: cached, loading: false, error: null, active: 0 });
      return;
    }
    this.update({ ...this.state, text, loading: true, error: null });
    this.wait = this.env.setTimeout(() => {
      this.wait = null;
      void this.ask(query);
    }, SEARCH_PAUSE_MS);
  }

  /** Moves the active row by `step`, wrapping around. */
  move(step: number): void {
    const count = this.state.results.length;
    if (count === 0) return;
    this.update({ ...this.state, active: (((this.state.active + step) % count) + count) % count });
  }

  setActive(index: number): void {
    if (index >= 0 && index < this.state.results.length) this.update({ ...this.state, active: index });
  }

  /** Back to an empty box, after a match was chosen. */
  clear(): void {
    this.cancelWait();
    this.abortInFlight();
    this.update(INITIAL);
  }

  dispose(): void {
    this.cancelWait();
    this.abortInFlight();
    this.listeners.clear();
  }

  private async ask(query: string): Promise<void> {
    this.abortInFlight();
    const request = new AbortController();
    this.inFlight = request;
    try {
      const matches = await this.env.fetch(query, request.signal);
      this.cache.set(query, matches);
      if (request.signal.aborted) return;
      this.update({ ...this.state, results: matches, active: 0, error: null });
    } catch (error) {
      if (request.signal.aborted) return;
      // The panel shows only the failure, so no earlier query's match stays to be chosen.
      this.update({ ...this.state, results: [], active: 0, error });
    } finally {
      if (this.inFlight === request) {
        this.inFlight = null;
        this.update({ ...this.state, loading: false });
      }
    }
  }

  private cancelWait(): void {
    if (this.wait === null) return;
    this.env.clearTimeout(this.wait);
    this.wait = null;
  }

  private abortInFlight(): void {
    this.inFlight?.abort();
    this.inFlight = null;
  }

  private update(next: SearchState): void {
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }
}
