import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ImageCardBlock } from "./ImageCard.tsx";

vi.mock("../api/index.ts", async (original) => ({
  ...(await original<typeof import("../api/index.ts")>()),
  sessionMode: () => "token",
  tokenStore: { get: () => "secret", set: () => undefined, clear: () => undefined },
}));

describe("ImageCardBlock in token mode", () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it("fetches the picture with the bearer token and shows its object URL", async () => {
    const fetcher = vi.fn(() => Promise.resolve(new Response("x", { headers: { "content-type": "image/png" } })));
    vi.stubGlobal("fetch", fetcher);
    vi.stubGlobal("URL", Object.assign(URL, { createObjectURL: () => "blob:picture", revokeObjectURL: () => undefined }));
    render(<ImageCardBlock cards={[{ url: "https://img.example.com/ok.png" }]} />);
    await waitFor(() => expect(screen.getByRole("img").getAttribute("src")).toBe("blob:picture"));
    expect(fetcher).toHaveBeenCalledWith(
      "/api/image-proxy?url=https%3A%2F%2Fimg.example.com%2Fok.png",
      expect.objectContaining({ headers: { authorization: "Bearer secret" }, credentials: "omit" }),
    );
  });

  it("shows Image unavailable when the proxy answers with something other than a picture", async () => {
    vi.stubGlobal("fetch", () => Promise.resolve(new Response("<svg/>", { headers: { "content-type": "image/svg+xml" } })));
    const { container } = render(<ImageCardBlock cards={[{ url: "https://img.example.com/svg.png" }]} />);
    await waitFor(() => expect(container.querySelector(".imgcard-frame.failed")?.textContent).toBe("Image unavailable"));
    expect(screen.queryByRole("img")).toBeNull();
  });
});
