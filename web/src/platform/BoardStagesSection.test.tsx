import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { renderScreen } from "../state/testing/renderScreen.ts";
import { BoardStagesSection } from "./BoardStagesSection.tsx";
import { fakeDialogs } from "./platformFixture.ts";

afterEach(cleanup);

const stages = [
  {
    stage: "review",
    title: "Review",
    position: 4,
    instructions: "",
    entryRulesJson: { requireArtifact: "true", custom: 7 },
    exitRulesJson: { requireVerification: true },
    agentId: "ag_quill",
    skill: "release-review",
    verification: "judge",
    escalationMemberId: "m_ada",
    nextStage: "done",
  },
  {
    stage: "done",
    title: "Done",
    position: 5,
    instructions: "Ship it.",
    entryRulesJson: {},
    exitRulesJson: {},
    agentId: null,
    skill: null,
    verification: "none",
    escalationMemberId: null,
    nextStage: null,
  },
];

function setUp({ spectator = false, saveFails = false, served = stages } = {}) {
  const dialogs = fakeDialogs();
  const view = renderScreen(<BoardStagesSection dialogs={dialogs} />, { spectator });
  view.api
    .handle("GET", "/board-stages", () => ({ stages: served }))
    .handle("GET", "/agents", () => ({ agents: [{ id: "ag_quill", name: "Quill", handle: "quill" }] }))
    .handle("PUT", "/board-stages/review", () => {
      if (saveFails) throw new ApiError(400, { error: "validation" });
      return {};
    });
  view.mount();
  return { ...view, dialogs };
}

describe("the board stages tab", () => {
  it("keeps a verification word it does not know as it came, also when the stage is saved for another reason", async () => {
    const view = setUp({ served: [{ ...stages[0]!, verification: "quorum" }] });
    const [review] = await screen.findAllByTestId("stage-card");
    expect(within(review!).getByText("verification: quorum")).toBeTruthy();
    fireEvent.click(within(review!).getByRole("button", { name: "Configure" }));
    const dialog = await screen.findByRole("dialog", { name: "Configure review" });
    const verification = within(dialog).getByLabelText<HTMLSelectElement>("Stage verification");
    expect([verification.value, [...verification.options].map((option) => option.text)]).toEqual([
      "quorum",
      ["none", "artifact", "judge", "human", "quorum"],
    ]);
    fireEvent.change(within(dialog).getByLabelText("Stage title"), { target: { value: "Peer review" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save stage" }));
    await waitFor(() => expect(view.api.callsTo("PUT", "/board-stages/review")).toHaveLength(1));
    expect(view.api.callsTo("PUT", "/board-stages/review")[0]?.body).toMatchObject({ title: "Peer review", verification: "quorum" });
  });

  it("describes each stage, naming its agent or none", async () => {
    setUp();
    const [review, done] = await screen.findAllByTestId("stage-card");
    await within(review!).findByText("agent: Quill");
    expect(within(review!).getByText("next: done")).toBeTruthy();
    expect(within(review!).getByText("No stage instructions.")).toBeTruthy();
    expect([
      within(done!).getByText("next: terminal"),
      within(done!).getByText("skill: none"),
      within(done!).getByText("Ship it."),
    ]).toHaveLength(3);
  });

  it("saves a configured stage whole: cleared choices as null, other rule keys kept", async () => {
    const view = setUp();
    fireEvent.click(within((await screen.findAllByTestId("stage-card"))[0]!).getByRole("button", { name: "Configure" }));
    const dialog = await screen.findByRole("dialog", { name: "Configure review" });
    const entry = within(within(dialog).getByRole("group", { name: "Entry rules" }));
    expect(entry.getByLabelText<HTMLInputElement>("Require Artifact").checked).toBe(false);
    fireEvent.click(entry.getByLabelText("Require Assignee"));
    fireEvent.click(within(within(dialog).getByRole("group", { name: "Exit rules" })).getByLabelText("Require Passed verification"));
    fireEvent.change(within(dialog).getByLabelText("Stage agent"), { target: { value: "" } });
    fireEvent.change(within(dialog).getByLabelText("Next stage"), { target: { value: "" } });
    fireEvent.change(within(dialog).getByLabelText("Stage skill"), { target: { value: "" } });
    fireEvent.change(within(dialog).getByLabelText("Stage position"), { target: { value: "" } });
    expect([...within(dialog).getByLabelText<HTMLSelectElement>("Next stage").options].map((option) => option.text)).toEqual([
      "Terminal",
      "Review",
      "Done",
    ]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Save stage" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(view.api.callsTo("PUT", "/board-stages/review")[0]?.body).toEqual({
      title: "Review",
      position: 0,
      instructions: "",
      entryRules: { requireArtifact: "true", custom: 7, requireAssignee: true },
      exitRules: { requireVerification: false },
      agentId: null,
      skill: null,
      verification: "judge",
      escalationMemberId: "m_ada",
      nextStage: null,
    });
    expect(view.api.callsTo("GET", "/board-stages")).toHaveLength(2);
  });

  it("keeps the dialog open and reports a save that failed", async () => {
    const view = setUp({ saveFails: true });
    fireEvent.click(within((await screen.findAllByTestId("stage-card"))[0]!).getByRole("button", { name: "Configure" }));
    fireEvent.change(screen.getByLabelText("Stage title"), { target: { value: "Peer review" } });
    fireEvent.click(screen.getByRole("button", { name: "Save stage" }));
    await waitFor(() => expect(view.dialogs.alert).toHaveBeenCalledWith("Save stage failed: validation"));
    expect(screen.getByLabelText<HTMLInputElement>("Stage title").value).toBe("Peer review");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(view.api.callsTo("PUT", "/board-stages/review")).toHaveLength(1);
  });

  it("shows a spectator the stages without Configure", async () => {
    setUp({ spectator: true });
    await screen.findAllByTestId("stage-card");
    await waitFor(() => expect(screen.queryByRole("button", { name: "Configure" })).toBeNull());
  });
});
