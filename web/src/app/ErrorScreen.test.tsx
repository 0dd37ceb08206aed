import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { translate } from "../i18n/index.ts";
import { MemoryRouter } from "react-router";
import { ErrorScreen } from "./ErrorScreen.tsx";
import { ScreenBoundary } from "./ScreenBoundary.tsx";
import { boundaryReport, type BoundaryReport } from "./RenderBoundary.tsx";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Boom({ value }: { value: unknown }): never {
  throw value;
}

describe("ErrorScreen", () => {
  it("reports one crash with the component stack and shows the alert", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const report = vi.fn();
    const reload = vi.fn();
    const error = new TypeError("x is undefined");

    render(
      <ErrorScreen locale="en" report={report} reload={reload}>
        <Boom value={error} />
      </ErrorScreen>,
    );

    const alert = screen.getByRole("alert");
    expect(alert.textContent).toContain(translate("en", "errors.boundary.title"));
    expect(alert.textContent).toContain(translate("en", "errors.boundary.body"));
    expect(report).toHaveBeenCalledTimes(1);
    const [type, name, message, stack] = report.mock.calls[0] as [string, string, string, string];
    expect([type, name, message]).toEqual(["error-boundary", "TypeError", "x is undefined"]);
    expect(stack.startsWith(`${String(error.stack)}\ncomponent stack:`)).toBe(true);
    expect(stack).toContain("Boom");

    fireEvent.click(screen.getByRole("button", { name: translate("en", "errors.boundary.reload") }));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("shows the alert even when reporting fails", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    render(
      <ErrorScreen
        locale="ko"
        report={() => {
          throw new Error("offline");
        }}
      >
        <Boom value={new Error("bad")} />
      </ErrorScreen>,
    );
    expect(screen.getByRole("alert").textContent).toContain(translate("ko", "errors.boundary.title"));
  });

  it("a screen's boundary reports once too, and shows the error in the screen's place", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const report = vi.fn<BoundaryReport>();
    render(
      <MemoryRouter>
        <ScreenBoundary locale="ko" report={report}>
          <Boom value={new RangeError("bad row")} />
        </ScreenBoundary>
      </MemoryRouter>,
    );
    expect(screen.getByRole("alert").textContent).toContain(translate("ko", "errors.screen.title"));
    expect(report.mock.calls.map(([type, name, message]) => [type, name, message])).toEqual([["error-boundary", "RangeError", "bad row"]]);
  });

  it.each([
    ["a thrown text", "plain words", { name: "Error", message: "plain words", stack: "component stack: at X" }],
    [
      "an error without a name",
      Object.assign(new Error("m"), { name: "", stack: "" }),
      { name: "Error", message: "m", stack: "component stack: at X" },
    ],
    ["a non-text message", { name: "Odd", message: 42 }, { name: "Odd", message: "[object Object]", stack: "component stack: at X" }],
  ])("names %s", (_name, thrown, expected) => {
    expect(boundaryReport(thrown, " at X")).toEqual(expected);
  });
});
