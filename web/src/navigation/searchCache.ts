/** How many answers the search box keeps. */
export const SEARCH_CACHE_SIZE = 40;

/**
 * Recent search answers by query text. When full, the entry stored first goes;
 * reading an entry does not make it newer.
 */
export class SearchCache<T> {
  private readonly entries = new Map<string, T>();

  constructor(private readonly capacity = SEARCH_CACHE_SIZE) {}

  get(query: string): T | undefined {
    return this.entries.get(query);
  }

  set(query: string, value: T): void {
    this.entries.delete(query);
    this.entries.set(query, value);
    while (this.entries.size > this.capacity) {
      const oldest = this.entries.keys().next();
      if (oldest.done === true) break;
      this.entries.delete(oldest.value);
    }
  }
}
