import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { renderScreen } from "../state/testing/renderScreen.ts";
import { fakeDialogs } from "./platformFixture.ts";
import { CANCEL_QUESTION } from "./runControl.ts";
import { RunControlSection } from "./RunControlSection.tsx";

afterEach(cleanup);

const runs = [{ type: "agent", id: "run_1", name: "Scout: research", status: "running", currentStateId: "reading" }];

function setUp(dialogs = fakeDialogs(), { spectator = false, list = runs }: { spectator?: boolean; list?: unknown[] } = {}) {
  const view = renderScreen(<RunControlSection pollMs={60_000} dialogs={dialogs} />, { spectator });
  view.api.handle("GET", "/active-runs", () => ({ runs: list }));
  view.mount();
  return view;
}

const controlsOf = async () => within((await screen.findAllByTestId("active-run"))[0]!);

describe("the run control tab", () => {
  it("offers the controls in order and cancels only after consent", async () => {
    const declined = fakeDialogs({ consent: false });
    const view = setUp(declined);
    view.api.handle("POST", "/agent-runs/run_1/control", () => ({}));
    const card = await controlsOf();
    expect(card.getAllByRole("button").map((button) => button.textContent)).toEqual(["Claim", "Steer", "Follow up", "+1h", "Cancel"]);
    expect(card.getByText("running · reading")).toBeTruthy();
    fireEvent.click(card.getByRole("button", { name: "Cancel" }));
    expect(declined.confirm).toHaveBeenCalledWith(CANCEL_QUESTION);
    expect(view.api.callsTo("POST", "/agent-runs/run_1/control")).toHaveLength(0);

    declined.confirm.mockReturnValue(true);
    fireEvent.click(card.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(view.api.callsTo("POST", "/agent-runs/run_1/control")[0]?.body).toEqual({ action: "cancel" }));
    await waitFor(() => expect(view.api.callsTo("GET", "/active-runs")).toHaveLength(2));
  });

  it("reports a control that failed with the control's name", async () => {
    const dialogs = fakeDialogs({ answer: "Focus on pricing" });
    const view = setUp(dialogs);
    view.api.handle("POST", "/agent-runs/run_1/control", () => {
      throw new ApiError(409, { error: "run_not_active" });
    });
    fireEvent.click((await controlsOf()).getByRole("button", { name: "Steer" }));
    await waitFor(() => expect(dialogs.alert).toHaveBeenCalledWith("Steer failed: run_not_active"));
    expect(view.api.callsTo("POST", "/agent-runs/run_1/control")[0]?.body).toEqual({ action: "steer", text: "Focus on pricing" });
  });

  it("draws the runs it can read and leaves out entries that are not runs", async () => {
    setUp(fakeDialogs(), { list: [null, "run_2", { type: "agent", name: "No id" }, ...runs] });
    const cards = await screen.findAllByTestId("active-run");
    expect(cards.map((card) => within(card).getByRole("heading").textContent)).toEqual(["Scout: research"]);
  });

  it("says when nothing runs, and shows a spectator no controls", async () => {
    setUp(fakeDialogs(), { list: [] });
    expect(await screen.findByText("No active runs.")).toBeTruthy();
    cleanup();
    setUp(fakeDialogs(), { spectator: true });
    await controlsOf();
    await waitFor(() => expect(screen.queryByRole("button")).toBeNull());
  });
});
