import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { ReportsPage } from "./ReportsPage.tsx";

afterEach(cleanup);

function showReports(reply: () => unknown) {
  const f = stateFixture();
  f.api.handle("GET", "/reports", reply);
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <ReportsPage />
    </Wrapper>,
  );
  return f;
}

describe("ReportsPage when the list fails", () => {
  it("a non-admin sees only that admins review reports", async () => {
    showReports(() => Promise.reject(new ApiError(403, { error: "admin_only" })));
    expect(await screen.findByText("Only team admins can review reports.")).toBeTruthy();
    expect(screen.queryByRole("tablist")).toBeNull();
  });

  it("another failure says so under the tabs and offers to retry", async () => {
    let fail = true;
    const f = showReports(() => (fail ? Promise.reject(new ApiError(500, {})) : { reports: [] }));
    expect((await screen.findByRole("alert")).textContent).toContain("Something went wrong. Try again.");
    expect(screen.getByRole("tablist", { name: "Report status" })).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Nothing to review.")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(f.api.callsTo("GET", "/reports")).toHaveLength(2);
  });
});
