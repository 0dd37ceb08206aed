import { describe, expect, it, vi } from "vitest";
import { beaconPost } from "./post.ts";

describe("beaconPost", () => {
  it("posts text without credentials and without an authorization header", () => {
    const fetch = vi.fn<typeof globalThis.fetch>(() => Promise.resolve(new Response(null, { status: 204 })));
    beaconPost({ fetch })("https://chat.example/api/telemetry/crash", '{"a":1}');
    expect(fetch).toHaveBeenCalledExactlyOnceWith("https://chat.example/api/telemetry/crash", {
      method: "POST",
      headers: { "content-type": "text/plain" },
      body: '{"a":1}',
      keepalive: true,
      credentials: "omit",
    });
  });

  it.each<[string, typeof globalThis.fetch]>([
    ["rejects", () => Promise.reject(new TypeError("offline"))],
    [
      "throws",
      () => {
        throw new TypeError("bad request");
      },
    ],
  ])("swallows a fetch that %s", async (_case, fetch) => {
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    expect(() => beaconPost({ fetch })("/api/telemetry/feature", "{}")).not.toThrow();
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off("unhandledRejection", unhandled);
    expect(unhandled).not.toHaveBeenCalled();
  });
});
