import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { SegmentedControl } from "./SegmentedControl.tsx";

afterEach(cleanup);

it("calls back only for another option, and marks the current one", () => {
  const onChange = vi.fn();
  render(
    <SegmentedControl
      aria-label="Theme"
      size="sm"
      value="light"
      onChange={onChange}
      options={[
        { value: "light", label: "Light", icon: <i>☀</i> },
        { value: "dark", label: "Dark" },
      ]}
    />,
  );
  expect(screen.getByRole("group", { name: "Theme" }).className).toBe("seg seg--sm");
  fireEvent.click(screen.getByRole("button", { name: "☀Light" }));
  expect(onChange).not.toHaveBeenCalled();
  expect(screen.getByRole("button", { name: "☀Light" }).className).toBe("seg-opt active");
  fireEvent.click(screen.getByRole("button", { name: "Dark" }));
  expect(onChange).toHaveBeenCalledWith("dark");
});
