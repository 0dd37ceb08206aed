import { describe, expect, it } from "vitest";
import { ApiError, isApiError } from "./apiError.ts";
import { createRequester } from "./request.ts";
import { createApi } from "./verbs.ts";
import { createWebTokenStore } from "./webTokenStore.ts";

interface SentRequest {
  readonly url: string;
  readonly init: RequestInit;
  readonly headers: Headers;
}

function fixture(reply: () => Response | Promise<Response> = () => Response.json({ ok: true }), token: string | null = null) {
  const sent: SentRequest[] = [];
  const cleared: string[] = [];
  const store = createWebTokenStore(null);
  if (token !== null) store.set(token);
  const requester = createRequester({
    fetch: async (url, init) => {
      sent.push({ url, init, headers: new Headers(init.headers) });
      return reply();
    },
    tokenStore: store,
    base: () => "https://host/api",
    sessionCleared: () => cleared.push(String(store.get())),
  });
  return { sent, store, cleared, ...requester, api: createApi(requester) };
}

type Fixture = ReturnType<typeof fixture>;

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  const error: unknown = await promise.then(
    () => undefined,
    (reason: unknown) => reason,
  );
  if (!isApiError(error)) throw new Error(`expected an ApiError, got ${String(error)}`);
  return error;
}

describe("request headers and body", () => {
  it.each([
    ["post without a body", (f: Fixture) => f.api.post("/x"), "POST", undefined, null],
    ["post with {}", (f: Fixture) => f.api.post("/x", {}), "POST", "{}", "application/json"],
    ["patch", (f: Fixture) => f.api.patch("/x", { a: 1 }), "PATCH", '{"a":1}', "application/json"],
    ["put", (f: Fixture) => f.api.put("/x", [1]), "PUT", "[1]", "application/json"],
    ["del", (f: Fixture) => f.api.del("/x"), "DELETE", undefined, null],
    ["get", (f: Fixture) => f.api.get("/x"), "GET", undefined, null],
  ])("%s", async (_name, call, method, body, contentType) => {
    const f = fixture();
    await call(f);
    const [request] = f.sent;
    expect(request?.url).toBe("https://host/api/x");
    expect(request?.init.method).toBe(method);
    expect(request?.init.body).toBe(body);
    expect(request?.init.credentials).toBe("include");
    expect(request?.headers.get("accept")).toBe("application/json");
    expect(request?.headers.get("content-type")).toBe(contentType);
  });

  it("uploads a multipart form with the one field file and leaves its content-type to the browser", async () => {
    const f = fixture();
    const file = new File(["hello"], "a.txt", { type: "text/plain" });
    await f.api.upload("/files", file);
    const [request] = f.sent;
    const form = request?.init.body;
    expect(form).toBeInstanceOf(FormData);
    expect([...(form as FormData).keys()]).toEqual(["file"]);
    expect((form as FormData).get("file")).toBeInstanceOf(File);
    expect(request?.headers.has("content-type")).toBe(false);
  });

  it("sends the stored token as a bearer token, and none without one", async () => {
    const withToken = fixture(undefined, "t1");
    await withToken.api.get("/me");
    expect(withToken.sent[0]?.headers.get("authorization")).toBe("Bearer t1");

    const without = fixture();
    await without.api.get("/me");
    expect(without.sent[0]?.headers.has("authorization")).toBe(false);
  });

  it("lets the caller's headers override its own", async () => {
    const f = fixture(undefined, "t1");
    await f.apiFetch("/x", {
      method: "POST",
      body: "{}",
      headers: { Accept: "text/plain", "Content-Type": "application/merge-patch+json", Authorization: "Bearer other" },
    });
    const headers = f.sent[0]?.headers;
    expect(headers?.get("accept")).toBe("text/plain");
    expect(headers?.get("content-type")).toBe("application/merge-patch+json");
    expect(headers?.get("authorization")).toBe("Bearer other");
  });

  it("passes the abort signal of get through", async () => {
    const f = fixture();
    const controller = new AbortController();
    await f.api.get("/x", { signal: controller.signal });
    expect(f.sent[0]?.init.signal).toBe(controller.signal);
  });

  it("reads getText as text with accept */*", async () => {
    const f = fixture(() => new Response("plain body"));
    await expect(f.api.getText("/logs")).resolves.toBe("plain body");
    expect(f.sent[0]?.headers.get("accept")).toBe("*/*");
  });
});

describe("replies", () => {
  it("resolves a 204 to nothing and a JSON reply to its body", async () => {
    await expect(fixture(() => new Response(null, { status: 204 })).api.post("/x")).resolves.toBeUndefined();
    await expect(fixture(() => Response.json({ id: "m1" }, { status: 201 })).api.post("/x", {})).resolves.toEqual({
      id: "m1",
    });
  });

  it.each([
    ["a JSON error code", 500, JSON.stringify({ error: "x" }), "x", { error: "x" }],
    ["a JSON body without a code", 409, JSON.stringify({ detail: "d" }), "http_409", { detail: "d" }],
    ["a non-text code", 400, JSON.stringify({ error: 7 }), "http_400", { error: 7 }],
    ["an empty code", 400, JSON.stringify({ error: "" }), "http_400", { error: "" }],
    ["JSON null", 500, "null", "http_500", null],
    ["a JSON array", 500, "[1]", "http_500", [1]],
    ["an HTML body", 502, "<html>Bad gateway</html>", "http_502", {}],
    ["an empty body", 503, "", "http_503", {}],
  ])("gives the request error for %s", async (_name, status, text, message, body) => {
    const error = await failure(fixture(() => new Response(text, { status })).api.get("/x"));
    expect(error).toBeInstanceOf(Error);
    expect(error.message).toBe(message);
    expect(error.status).toBe(status);
    expect(error.body).toEqual(body);
  });

  it("tells request errors from other values", () => {
    expect(isApiError(new ApiError(404, {}))).toBe(true);
    expect(isApiError(new Error("http_404"))).toBe(false);
    expect(isApiError({ status: 404, message: "x", body: {} })).toBe(false);
  });
});

describe("a 401", () => {
  const unauthorized = () => Response.json({ error: "unauthorized" }, { status: 401 });

  it("clears the token it was sent with, so the next request goes without one", async () => {
    const f = fixture(unauthorized, "t1");
    expect((await failure(f.api.get("/x"))).status).toBe(401);
    expect(f.store.get()).toBeNull();
    await failure(f.api.get("/me"));
    expect(f.sent[1]?.headers.has("authorization")).toBe(false);
  });

  it("tells the page once the token is cleared, and only when it cleared one", async () => {
    const refused = fixture(unauthorized, "t1");
    await failure(refused.api.get("/conversations"));
    await failure(refused.api.get("/conversations"));
    expect(refused.cleared).toEqual(["null"]);

    const forbidden = fixture(() => new Response("", { status: 403 }), "t1");
    await failure(forbidden.api.get("/x"));
    expect(forbidden.cleared).toEqual([]);
  });

  it("clears nothing when no token was sent", async () => {
    const f = fixture(unauthorized);
    await failure(f.api.get("/me"));
    f.store.set("later");
    expect(f.store.get()).toBe("later");
  });

  it("keeps a token stored while the refused request was in flight", async () => {
    let answer: (response: Response) => void = () => undefined;
    const f = fixture(() => new Promise<Response>((resolve) => (answer = resolve)), "old");
    const pending = failure(f.api.get("/me"));
    f.store.set("new");
    answer(unauthorized());
    await pending;
    expect(f.store.get()).toBe("new");
    expect(f.cleared).toEqual([]);
  });

  it("does not clear the token on other failures", async () => {
    const f = fixture(() => new Response("", { status: 403 }), "t1");
    await failure(f.api.get("/x"));
    expect(f.store.get()).toBe("t1");
  });
});
