import { apiBase } from "./addresses.ts";
import { ApiError } from "./apiError.ts";
import { notifySessionCleared } from "./sessionCleared.ts";
import { tokenStore, type TokenStore } from "./tokenStore.ts";

export interface RequestOptions {
  readonly method?: string;
  readonly body?: BodyInit | null;
  readonly headers?: HeadersInit;
  readonly signal?: AbortSignal;
}

export interface RequestEnv {
  readonly fetch: (url: string, init: RequestInit) => Promise<Response>;
  readonly tokenStore: TokenStore;
  /** The REST base, read at every call because the shell may set the origin at boot. */
  readonly base: () => string;
  /** Called after a 401 cleared the stored token, so the page can show that it is signed out. */
  readonly sessionCleared?: () => void;
}

export interface Requester {
  /** The raw response of a 2xx request; throws `ApiError` otherwise. */
  apiFetch: (path: string, options?: RequestOptions) => Promise<Response>;
  /** The parsed JSON body; undefined for a 204. `T` describes the server's reply. */
  apiJson: <T = unknown>(path: string, options?: RequestOptions) => Promise<T>;
}

export function createRequester(env: RequestEnv): Requester {
  async function apiFetch(path: string, options: RequestOptions = {}): Promise<Response> {
    const token = env.tokenStore.get();
    const init: RequestInit = { credentials: "include", headers: requestHeaders(options, token) };
    if (options.method !== undefined) init.method = options.method;
    if (options.body !== undefined) init.body = options.body;
    if (options.signal !== undefined) init.signal = options.signal;

    const response = await env.fetch(env.base() + path, init);
    if (response.ok) return response;

    const body = await readErrorBody(response);
    // Clear only the token this request was refused with: a newer session
    // stored while the request was in flight must survive a stale 401.
    if (response.status === 401 && token !== null && env.tokenStore.get() === token) {
      env.tokenStore.clear();
      env.sessionCleared?.();
    }
    throw new ApiError(response.status, body);
  }

  async function apiJson<T>(path: string, options?: RequestOptions): Promise<T> {
    const response = await apiFetch(path, options);
    if (response.status === 204) return undefined as T;
    return (await response.json()) as T;
  }

  return { apiFetch, apiJson };
}

// Later entries override earlier ones; header names compare case-insensitively.
function requestHeaders(options: RequestOptions, token: string | null): Headers {
  const headers = new Headers({ accept: "application/json" });
  const { body } = options;
  if (body !== undefined && body !== null && !(body instanceof FormData)) {
    headers.set("content-type", "application/json");
  }
  if (token !== null) headers.set("authorization", `Bearer ${token}`);
  new Headers(options.headers).forEach((value, name) => headers.set(name, value));
  return headers;
}

async function readErrorBody(response: Response): Promise<unknown> {
  try {
    return JSON.parse(await response.text()) as unknown;
  } catch {
    return {};
  }
}

const pageRequester = createRequester({
  fetch: (url, init) => globalThis.fetch(url, init),
  tokenStore,
  base: () => apiBase(),
  sessionCleared: notifySessionCleared,
});

export const { apiFetch, apiJson } = pageRequester;
