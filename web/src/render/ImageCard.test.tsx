import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ImageCardBlock } from "./ImageCard.tsx";

const card = { url: "https://img.example.com/a.png", title: "A title", source: "example.com", link: "https://example.com/a" };

describe("ImageCardBlock in cookie mode", () => {
  afterEach(cleanup);

  it("shows nothing for no cards", () => {
    const { container } = render(<ImageCardBlock cards={[]} />);
    expect(container.innerHTML).toBe("");
  });

  it("loads the picture through the proxy and links to the card's page", () => {
    const { container } = render(<ImageCardBlock cards={[card]} />);
    expect(container.querySelector(".imgcards")?.className).toBe("imgcards single");
    const link = screen.getByRole("link");
    expect(link.getAttribute("href")).toBe(card.link);
    expect(link.getAttribute("rel")).toBe("noopener noreferrer");
    expect(link.getAttribute("title")).toBe("A title");
    const img = screen.getByRole("img");
    expect(img.getAttribute("src")).toBe(`/api/image-proxy?url=${encodeURIComponent(card.url)}`);
    expect(img.getAttribute("referrerpolicy")).toBe("no-referrer");
    expect(img.getAttribute("loading")).toBe("lazy");
    expect(container.querySelector(".imgcard-title")?.textContent).toBe("A title");
    expect(container.querySelector(".imgcard-source")?.textContent).toBe("example.com");
  });

  it("moves from loading to ok or to failed with the picture's events", () => {
    const { container } = render(<ImageCardBlock cards={[card, { url: "https://img.example.com/b.png" }]} />);
    const [first, second] = screen.getAllByRole("img");
    expect(container.querySelectorAll(".imgcard-frame.loading")).toHaveLength(2);
    fireEvent.load(first as HTMLElement);
    fireEvent.error(second as HTMLElement);
    expect(container.querySelector(".imgcard-frame.ok")).not.toBeNull();
    expect(container.querySelector(".imgcard-frame.failed")?.textContent).toBe("Image unavailable");
    expect(container.querySelectorAll(".imgcard-meta")).toHaveLength(1);
  });
});
