import type { Store } from "./store.ts";

export const DEFAULT_STORAGE_QUOTA_BYTES = 50 * 1024 * 1024;

// How much a workspace may keep in uploaded files; a test control can lower it to make the
// storage-full answer easy to reach.
export class StorageQuota {
  constructor(private limitBytes = DEFAULT_STORAGE_QUOTA_BYTES) {}

  setLimit(bytes: number): void {
    this.limitBytes = bytes;
  }

  get limit(): number {
    return this.limitBytes;
  }

  fits(store: Store, workspaceId: string, sizeBytes: number): boolean {
    let used = 0;
    for (const file of store.files.values()) {
      if (file.workspaceId === workspaceId) used += file.data.length;
    }
    return used + sizeBytes <= this.limitBytes;
  }
}
