import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Avatar, avatarInitial, presenceClass } from "./Avatar.tsx";

afterEach(cleanup);

describe("avatarInitial", () => {
  it.each([
    ["ada", "A"],
    ["  ben ", "B"],
    ["", "?"],
    ["   ", "?"],
    [null, "?"],
    ["😀 smile", "😀"],
    ["éclair", "É"],
  ])("%j → %s", (name, initial) => {
    expect(avatarInitial(name)).toBe(initial);
  });
});

describe("presenceClass", () => {
  it.each([
    ["working", true, "pres agent working"],
    ["idle", true, "pres agent"],
    ["online", false, "pres on"],
    ["busy", false, "pres busy"],
    ["away", false, "pres off"],
  ])("%s (agent %s) → %s", (status, agent, expected) => {
    expect(presenceClass(status, agent)).toBe(expected);
  });
});

describe("Avatar", () => {
  it("shows the badge classes and no dot without a status", () => {
    const { container } = render(<Avatar name="Nova" agent size="lg" />);
    expect(container.querySelector(".av")?.className).toBe("av agent lg");
    expect(container.querySelector(".pres")).toBeNull();
    expect(screen.getByText("N")).toBeTruthy();
  });

  it("uses no size class for the default size and hides the dot from assistive technology", () => {
    const { container } = render(<Avatar name="ada" status="online" />);
    expect(container.querySelector(".av")?.className).toBe("av");
    const dot = container.querySelector(".pres");
    expect(dot?.classList.contains("on")).toBe(true);
    expect(dot?.getAttribute("aria-hidden")).toBe("true");
  });

  it("falls back to the initial when the photo fails, and tries a new address", () => {
    const { container, rerender } = render(<Avatar name="ada" photoUrl="/files/one.png" />);
    const img = screen.getByRole("img", { name: "ada profile photo" });
    expect(img.getAttribute("src")).toMatch(/\/files\/one\.png$/);
    expect(img.getAttribute("loading")).toBe("lazy");
    fireEvent.error(img);
    expect(container.querySelector("img")).toBeNull();
    expect(screen.getByText("A")).toBeTruthy();

    rerender(<Avatar name="ada" photoUrl="/files/one.png" />);
    expect(container.querySelector("img")).toBeNull();

    rerender(<Avatar name="ada" photoUrl="/files/two.png" />);
    expect(container.querySelector("img")?.getAttribute("src")).toMatch(/\/files\/two\.png$/);
  });

  it("shows the initial for a photo whose address is not on the server", () => {
    const { container } = render(<Avatar name="ada" photoUrl="mailto:a@evil.example" />);
    expect(container.querySelector("img")).toBeNull();
    expect(screen.getByText("A")).toBeTruthy();
  });

  it("names an unnamed member's photo generically", () => {
    render(<Avatar name="" photoUrl="/files/x.png" />);
    expect(screen.getByRole("img", { name: "Member profile photo" })).toBeTruthy();
  });
});
