import { describe, expect, it, vi } from "vitest";
import { ApiError, createWebTokenStore, type Api } from "../api/index.ts";
import { signInWithPassword, type PasswordLoginDeps } from "./passwordLogin.ts";

const CREDENTIALS = { email: "ada@example.com", password: "pw" };

function deps(mode: "token" | "cookie", reply: () => Promise<unknown>) {
  const post = vi.fn((_path: string, _body?: unknown) => reply());
  const tokenStore = createWebTokenStore(null);
  return { post, mode, tokenStore, deps: { post: post as Api["post"], mode, tokenStore } satisfies PasswordLoginDeps };
}

describe("signInWithPassword", () => {
  it.each([
    ["token mode keeps the session token of the reply", "token", { sessionToken: "tok-1", memberId: "m" }, "tok-1"],
    ["cookie mode with a cookie-only reply stores nothing", "cookie", { memberId: "m" }, null],
    ["cookie mode never stores a token the reply carries", "cookie", { sessionToken: "tok-2" }, null],
    ["an empty token is not stored", "token", { sessionToken: "" }, null],
  ] as const)("%s", async (_name, mode, reply, stored) => {
    const d = deps(mode, () => Promise.resolve(reply));
    expect(await signInWithPassword(CREDENTIALS, d.deps)).toEqual({ ok: true });
    expect(d.post).toHaveBeenCalledWith("/auth/login", { ...CREDENTIALS, session: mode });
    expect(d.tokenStore.get()).toBe(stored);
  });

  it("a refused sign-in is a failure value with the request error, and stores nothing", async () => {
    const error = new ApiError(401, { error: "invalid_credentials" });
    const d = deps("token", () => Promise.reject(error));
    expect(await signInWithPassword(CREDENTIALS, d.deps)).toEqual({ ok: false, error });
    expect(d.tokenStore.get()).toBeNull();
  });
});
