import { apiFetch, apiJson, type Requester, type RequestOptions } from "./request.ts";

/** The REST helper every screen uses. `T` describes the server's reply; a 204 gives undefined. */
export interface Api {
  get: <T = unknown>(path: string, options?: { readonly signal?: AbortSignal }) => Promise<T>;
  getText: (path: string) => Promise<string>;
  post: <T = unknown>(path: string, body?: unknown) => Promise<T>;
  patch: <T = unknown>(path: string, body?: unknown) => Promise<T>;
  put: <T = unknown>(path: string, body?: unknown) => Promise<T>;
  del: <T = unknown>(path: string) => Promise<T>;
  /** POSTs a multipart form with the one field "file". */
  upload: <T = unknown>(path: string, file: Blob) => Promise<T>;
}

export function createApi({ apiFetch, apiJson }: Requester): Api {
  const withJsonBody = (method: string, body: unknown): RequestOptions =>
    body === undefined ? { method } : { method, body: JSON.stringify(body) };

  return {
    get: (path, options) => apiJson(path, options?.signal === undefined ? { method: "GET" } : { method: "GET", signal: options.signal }),
    getText: async (path) => {
      const response = await apiFetch(path, { method: "GET", headers: { accept: "*/*" } });
      return response.text();
    },
    post: (path, body) => apiJson(path, withJsonBody("POST", body)),
    patch: (path, body) => apiJson(path, withJsonBody("PATCH", body)),
    put: (path, body) => apiJson(path, withJsonBody("PUT", body)),
    del: (path) => apiJson(path, { method: "DELETE" }),
    upload: (path, file) => {
      const form = new FormData();
      form.append("file", file);
      return apiJson(path, { method: "POST", body: form });
    },
  };
}

export const api: Api = createApi({ apiFetch, apiJson });
