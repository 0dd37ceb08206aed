import type { ServerResponse } from "node:http";

export type Headers = Record<string, string | string[]>;

// What a handler answers: a JSON body, raw bytes, or nothing (204).
export interface Reply {
  status: number;
  json?: unknown;
  raw?: { contentType: string; data: Buffer | string };
  headers?: Headers;
}

export function jsonReply(status: number, json: unknown, headers?: Headers): Reply {
  return headers ? { status, json, headers } : { status, json };
}

export function noContent(headers?: Headers): Reply {
  return headers ? { status: 204, headers } : { status: 204 };
}

// A failure with its snake_case code in `error`.
export function failure(status: number, code: string): Reply {
  return { status, json: { error: code } };
}

export function writeReply(response: ServerResponse, reply: Reply, extraHeaders: Headers = {}): void {
  const headers: Headers = { "cache-control": "no-store", ...extraHeaders, ...reply.headers };
  let body: Buffer | string | undefined;
  if (reply.raw) {
    headers["content-type"] = reply.raw.contentType;
    body = reply.raw.data;
  } else if (reply.json !== undefined && reply.status !== 204) {
    headers["content-type"] = "application/json; charset=utf-8";
    body = JSON.stringify(reply.json);
  }
  if (body !== undefined) headers["content-length"] = String(Buffer.byteLength(body));
  response.writeHead(reply.status, headers);
  response.end(response.req.method === "HEAD" ? undefined : body);
}
