import { ApiError, type Api } from "../../api/index.ts";

export interface ApiCall {
  readonly method: string;
  /** The path without its query. */
  readonly path: string;
  readonly query: URLSearchParams;
  readonly body: unknown;
}

type Handler = (call: ApiCall) => unknown;

/**
 * A REST helper over handlers by method and path (without the query). A
 * handler's value or promise is the reply; a path without a handler fails
 * with 404. Every call is recorded.
 */
export class FakeApi implements Api {
  readonly calls: ApiCall[] = [];
  private readonly handlers = new Map<string, Handler>();

  handle(method: string, path: string, handler: Handler): this {
    this.handlers.set(`${method} ${path}`, handler);
    return this;
  }

  /** The calls of one method and path. */
  callsTo(method: string, path: string): ApiCall[] {
    return this.calls.filter((call) => call.method === method && call.path === path);
  }

  private async call<T>(method: string, target: string, body?: unknown): Promise<T> {
    const [path = "", query = ""] = target.split("?");
    const call: ApiCall = { method, path, query: new URLSearchParams(query), body };
    this.calls.push(call);
    const handler = this.handlers.get(`${method} ${path}`);
    if (handler === undefined) throw new ApiError(404, { error: "not_found" });
    return (await handler(call)) as T;
  }

  get = <T>(path: string) => this.call<T>("GET", path);
  getText = (path: string) => this.call<string>("GET", path);
  post = <T>(path: string, body?: unknown) => this.call<T>("POST", path, body);
  patch = <T>(path: string, body?: unknown) => this.call<T>("PATCH", path, body);
  put = <T>(path: string, body?: unknown) => this.call<T>("PUT", path, body);
  del = <T>(path: string) => this.call<T>("DELETE", path);
  upload = <T>(path: string) => this.call<T>("POST", path);
}

/** A promise the test settles by hand. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A handler that fails with a server error on its first call and answers `reply` afterwards. */
export function failingOnce(reply: () => unknown) {
  let failed = false;
  return () => {
    if (failed) return reply();
    failed = true;
    throw new ApiError(502, {});
  };
}
