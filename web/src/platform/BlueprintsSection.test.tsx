import { cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { renderScreen } from "../state/testing/renderScreen.ts";
import { BlueprintsSection } from "./BlueprintsSection.tsx";
import { INSTANTIATE_QUESTION } from "./blueprints.ts";
import { failingOnce } from "../state/testing/fakeApi.ts";
import { fakeDialogs } from "./platformFixture.ts";

afterEach(cleanup);

const blueprint = {
  id: "bp_1",
  name: "Research pod",
  version: 3,
  description: "Scout and a channel",
  definitionJson: { agents: [{}], skills: [], channels: [{}, {}] },
};

const LIST = () => ({ blueprints: [blueprint] });

function setUp(dialogs = fakeDialogs(), list: () => unknown = LIST) {
  const view = renderScreen(<BlueprintsSection dialogs={dialogs} />);
  view.api
    .handle("GET", "/team-blueprints", list)
    .handle("POST", "/team-blueprints/bp_1/apply", () => ({ agents: 1, channels: 2, workflows: 0 }))
    .handle("POST", "/team-blueprints", () => ({}));
  view.mount();
  return { ...view, dialogs };
}

describe("the blueprints tab", () => {
  it("a failed list says so with Retry instead of saying there are no blueprints", async () => {
    setUp(fakeDialogs(), failingOnce(LIST));
    expect((await screen.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByText("No blueprints yet.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("v3")).toBeTruthy();
  });

  it("instantiates only after consent and reports what it created", async () => {
    const view = setUp(fakeDialogs({ consent: false }));
    expect(await screen.findByText("v3")).toBeTruthy();
    expect(screen.getByText("0 workflows")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Instantiate" }));
    expect(view.dialogs.confirm).toHaveBeenCalledWith(INSTANTIATE_QUESTION);
    expect(view.api.callsTo("POST", "/team-blueprints/bp_1/apply")).toHaveLength(0);

    view.dialogs.confirm.mockReturnValue(true);
    fireEvent.click(screen.getByRole("button", { name: "Instantiate" }));
    await waitFor(() => expect(view.dialogs.alert).toHaveBeenCalledWith("Created 1 agents, 2 channels, and 0 workflows."));
  });

  it("exports the current team under a name and clears the row", async () => {
    const view = setUp();
    const name = await screen.findByLabelText<HTMLInputElement>("Blueprint name");
    const exportButton = screen.getByRole<HTMLButtonElement>("button", { name: "Export current team" });
    expect(exportButton.disabled).toBe(true);
    fireEvent.change(name, { target: { value: "Launch team" } });
    fireEvent.change(screen.getByLabelText("Blueprint description"), { target: { value: "For the beta" } });
    fireEvent.click(exportButton);
    await waitFor(() => expect(name.value).toBe(""));
    expect(view.api.callsTo("POST", "/team-blueprints")[0]?.body).toEqual({
      name: "Launch team",
      description: "For the beta",
      exportWorkspace: true,
    });
    expect(screen.getByLabelText<HTMLInputElement>("Blueprint description").value).toBe("");
  });
});
