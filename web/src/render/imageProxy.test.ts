import { describe, expect, it, vi } from "vitest";
import { fetchProxiedImage, imageProxyUrl } from "./imageProxy.ts";
import { createObjectUrlCache, type ObjectUrls } from "./objectUrlCache.ts";

const picture = new Blob(["x"], { type: "image/png" });

function reply(status: number, contentType: string | null): Response {
  const headers = contentType === null ? undefined : { "content-type": contentType };
  return new Response("x", { status, ...(headers ? { headers } : {}) });
}

describe("imageProxyUrl", () => {
  it.each([
    [
      "/api",
      "https://a.example.com/x.png?q=1&r=(2)!*'",
      "/api/image-proxy?url=https%3A%2F%2Fa.example.com%2Fx.png%3Fq%3D1%26r%3D%282%29%21%2A%27",
    ],
    [
      "https://chat.example.com/api///",
      "https://a.example.com/#x",
      "https://chat.example.com/api/image-proxy?url=https%3A%2F%2Fa.example.com%2F%23x",
    ],
  ])("%s with %s", (base, address, expected) => {
    expect(imageProxyUrl(base, address)).toBe(expected);
  });
});

describe("fetchProxiedImage", () => {
  it("sends the bearer token only when there is one, without cookie or referrer", async () => {
    const fetcher = vi.fn(() => Promise.resolve(reply(200, "image/png")));
    await fetchProxiedImage("https://a.example.com/x.png", { base: "/api", token: "tok" }, fetcher);
    await fetchProxiedImage("https://a.example.com/x.png", { base: "/api", token: null }, fetcher);
    expect(fetcher.mock.calls.map((call) => (call as unknown[])[1])).toEqual([
      { headers: { authorization: "Bearer tok" }, credentials: "omit", referrerPolicy: "no-referrer" },
      { headers: {}, credentials: "omit", referrerPolicy: "no-referrer" },
    ]);
  });

  it.each([
    [200, "image/png", { ok: true }],
    [200, " Image/JPEG ; charset=binary", { ok: true }],
    [200, "image/webp", { ok: true }],
    [200, "image/gif", { ok: true }],
    [200, "image/svg+xml", { ok: false, error: "not an image" }],
    [200, "text/html", { ok: false, error: "not an image" }],
    [200, null, { ok: false, error: "not an image" }],
    [404, "image/png", { ok: false, error: "image proxy 404" }],
    [502, "text/plain", { ok: false, error: "image proxy 502" }],
  ])("status %i with %j", async (status, contentType, expected) => {
    const result = await fetchProxiedImage("https://a.example.com/x", { base: "/api", token: null }, () =>
      Promise.resolve(reply(status, contentType)),
    );
    expect(result).toMatchObject(expected);
  });

  it("turns a network failure into an error value", async () => {
    const result = await fetchProxiedImage("https://a.example.com/x", { base: "/api", token: null }, () =>
      Promise.reject(new TypeError("Failed to fetch")),
    );
    expect(result).toEqual({ ok: false, error: "Failed to fetch" });
  });
});

describe("createObjectUrlCache", () => {
  function fakeUrls(): ObjectUrls & { revoked: string[] } {
    let next = 0;
    const revoked: string[] = [];
    return { revoked, create: () => `blob:${(next += 1)}`, revoke: (url) => revoked.push(url) };
  }
  const ok = () => Promise.resolve({ ok: true as const, data: picture });

  it("evicts and revokes the least recently used beyond its capacity", async () => {
    const urls = fakeUrls();
    const cache = createObjectUrlCache(48, urls);
    for (let n = 0; n < 48; n += 1) await cache.load(`k${n}`, ok);
    await cache.load("k0", ok);
    await cache.load("k48", ok);
    expect(cache.size).toBe(48);
    expect(urls.revoked).toEqual(["blob:2"]);
    expect(await cache.load("k0", ok)).toEqual({ ok: true, url: "blob:1" });
  });

  it("shares a load under way and forgets failures", async () => {
    const cache = createObjectUrlCache(4, fakeUrls());
    const producer = vi.fn(ok);
    const [first, second] = await Promise.all([cache.load("k", producer), cache.load("k", producer)]);
    expect(producer).toHaveBeenCalledTimes(1);
    expect(first).toEqual(second);

    const failing = vi.fn(() => Promise.resolve({ ok: false as const, error: "image proxy 500" }));
    expect(await cache.load("f", failing)).toEqual({ ok: false, error: "image proxy 500" });
    const throwing = vi.fn(() => {
      throw new Error("boom");
    });
    expect(await cache.load("f", throwing)).toEqual({ ok: false, error: "boom" });
    expect(await cache.load("f", ok)).toMatchObject({ ok: true });
    expect(failing).toHaveBeenCalledTimes(1);
  });
});
