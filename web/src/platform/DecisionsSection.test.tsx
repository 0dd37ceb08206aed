import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { me } from "../state/testing/fixtures.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { DecisionsSection } from "./DecisionsSection.tsx";

afterEach(cleanup);

const active = {
  id: "dec_1",
  kind: "policy",
  title: "Deploys",
  decision: "Fridays off",
  rationale: "Weekend cover",
  alternativesJson: ["Never", "Always"],
  provenanceJson: { from: "chat" },
  source: "observer",
  status: "active",
};

function setUp(alert = vi.fn(), spectator = false) {
  const fixture = stateFixture();
  let records = [active];
  fixture.api
    .handle("GET", "/me", () => ({ ...me(), spectator }))
    .handle("GET", "/decisions", () => ({ decisions: records }))
    .handle("POST", "/decisions/dec_1/correct", () => {
      records = [
        { ...active, id: "dec_2", decision: "Thursdays off", source: "human" },
        { ...active, status: "superseded" },
      ];
      return {};
    });
  render(<DecisionsSection alert={alert} />, { wrapper: fixture.wrapper });
  return fixture;
}

describe("the decisions tab", () => {
  it("corrects a record as a person, and fades the superseded one without its button", async () => {
    const view = setUp();
    fireEvent.click(await screen.findByRole("button", { name: "Correct with provenance" }));
    expect(screen.getByLabelText<HTMLTextAreaElement>("Alternatives").value).toBe("Never\nAlways");
    fireEvent.change(screen.getByLabelText("Decision"), { target: { value: "Thursdays off" } });
    fireEvent.change(screen.getByLabelText("Alternatives"), { target: { value: "a\n\n b " } });
    fireEvent.click(screen.getByRole("button", { name: "Save correction" }));
    await waitFor(() => expect(screen.getAllByTestId("decision-card")).toHaveLength(2));
    const body = view.api.callsTo("POST", "/decisions/dec_1/correct")[0]?.body as Record<string, unknown>;
    expect([body["source"], body["alternatives"], body["provenance"]]).toEqual(["human", ["a", "b"], { from: "chat" }]);
    const [current, superseded] = screen.getAllByTestId("decision-card");
    expect(superseded?.className).toContain("superseded");
    expect(superseded?.querySelector("button")).toBeNull();
    expect(current?.querySelector("button")).not.toBeNull();
  });

  it("reports provenance that is not JSON with an alert and sends nothing", async () => {
    const alert = vi.fn();
    const view = setUp(alert);
    fireEvent.click(await screen.findByRole("button", { name: "Record decision" }));
    fireEvent.change(screen.getByLabelText("Decision title"), { target: { value: "T" } });
    fireEvent.change(screen.getByLabelText("Decision"), { target: { value: "D" } });
    fireEvent.change(screen.getByLabelText("Provenance"), { target: { value: "{" } });
    fireEvent.click(screen.getByRole("button", { name: "Save memory" }));
    expect(alert).toHaveBeenCalledWith("Provenance must be valid JSON.");
    expect(view.api.calls.filter((call) => call.method === "POST")).toHaveLength(0);
  });

  it("shows a spectator the records without actions", async () => {
    setUp(vi.fn(), true);
    await screen.findByText("Fridays off");
    await waitFor(() => expect(screen.queryByRole("button", { name: "Record decision" })).toBeNull());
    expect(screen.queryByRole("button", { name: "Correct with provenance" })).toBeNull();
  });
});
