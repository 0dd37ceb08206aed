import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { failingOnce } from "../state/testing/fakeApi.ts";
import { me } from "../state/testing/fixtures.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { OrgChartPage } from "./OrgChartPage.tsx";

afterEach(cleanup);

const NODES = () => ({ nodes: [{ memberId: "m_ada", name: "Ada", handle: "ada", kind: "user", reportsTo: null }] });

describe("OrgChartPage", () => {
  it("a failed chart says so with Retry instead of saying there are no members", async () => {
    const f = stateFixture();
    f.api.handle("GET", "/me", () => me()).handle("GET", "/org", failingOnce(NODES));
    render(
      <MemoryRouter>
        <OrgChartPage />
      </MemoryRouter>,
      { wrapper: f.wrapper },
    );
    expect((await screen.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByText("No members yet.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Ada")).toBeTruthy();
  });
});
