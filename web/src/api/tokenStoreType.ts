/** Where the session token lives: browser storage, or the keychain inside the shell. */
export interface TokenStore {
  get(): string | null;
  set(token: string): void;
  clear(): void;
}
