import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "./App";

afterEach(cleanup);

describe("App", () => {
  it("shows the product name as the main landmark's heading", () => {
    render(<App />);

    const main = screen.getByRole("main");
    const heading = screen.getByRole("heading", { level: 1 });

    expect(main.contains(heading)).toBe(true);
    expect(heading.textContent).toBe("Tallowin");
  });
});
