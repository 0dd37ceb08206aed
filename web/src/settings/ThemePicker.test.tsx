import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { themeKey, themePickStore } from "../styles/theme.ts";
import { ThemePicker } from "./ThemePicker.tsx";

const pressed = () =>
  screen
    .getAllByRole("button")
    .filter((option) => option.getAttribute("aria-pressed") === "true")
    .map((option) => option.textContent);

/** A picker opened afresh, as when the settings page is left and opened again. */
function reopen() {
  cleanup();
  render(<ThemePicker />);
}

describe("ThemePicker", () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    localStorage.clear();
    themePickStore.setState({ picked: null });
    document.documentElement.removeAttribute("data-theme");
  });

  it.each([
    ["available", false],
    ["unavailable", true],
  ])("with storage %s, a picker opened after a pick shows the pick the page shows", (_name, refused) => {
    if (refused) {
      vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
        throw new DOMException("denied", "SecurityError");
      });
    }
    render(<ThemePicker />);
    expect(pressed()).toEqual(["Auto"]);

    fireEvent.click(screen.getByRole("button", { name: "Dark" }));
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    reopen();
    expect(pressed()).toEqual(["Dark"]);

    fireEvent.click(screen.getByRole("button", { name: "Auto" }));
    reopen();
    expect(pressed()).toEqual(["Auto"]);
  });

  it("starts from the stored preference", () => {
    localStorage.setItem(themeKey, "light");
    render(<ThemePicker />);
    expect(pressed()).toEqual(["Light"]);
  });
});
