import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import type { Clock } from "../state/clock.ts";
import { ManualClock } from "../state/testing/manualClock.ts";
import { renderScreen } from "../state/testing/renderScreen.ts";
import type { Workflow } from "./workflowRecords.ts";
import { WorkflowsSection } from "./WorkflowsSection.tsx";

afterEach(cleanup);

const hooked: Workflow = {
  id: "wf_1",
  name: "Intake",
  description: "",
  status: "active",
  version: 2,
  triggerType: "webhook",
  endpoints: [],
  latestRuns: [
    { id: "wfrun_aaaa_human001", status: "waiting", currentStateId: "review", waitKind: "human" },
    { id: "wfrun_aaaa_timer002", status: "waiting", currentStateId: "cooldown", waitKind: "timer" },
  ],
};

function setUp(workflows: Workflow[], spectator = false, clock?: Clock) {
  const view = renderScreen(<WorkflowsSection pollMs={60_000} />, { spectator, ...(clock === undefined ? {} : { clock }) });
  view.api.handle("GET", "/workflows", () => ({ workflows }));
  return view;
}

describe("the workflows tab", () => {
  it("offers decisions only on runs waiting for a person", async () => {
    const view = setUp([hooked]);
    view.api.handle("POST", "/workflow-runs/wfrun_aaaa_human001/resume", () => ({}));
    view.mount();
    const rows = await screen.findAllByTestId("workflow-run");
    expect(within(rows[1]!).queryByRole("button", { name: "Approve" })).toBeNull();
    expect(screen.getByText("No description")).toBeTruthy();
    expect(screen.getByText("v2")).toBeTruthy();
    fireEvent.click(within(rows[0]!).getByRole("button", { name: "Deny" }));
    await waitFor(() => expect(view.api.callsTo("POST", "/workflow-runs/wfrun_aaaa_human001/resume")).toHaveLength(1));
    expect(view.api.calls.find((call) => call.method === "POST")?.body).toEqual({
      approved: false,
      output: { decidedFrom: "automation-ui" },
    });
  });

  it("shows a spectator no actions", async () => {
    setUp([hooked], true).mount();
    await screen.findAllByTestId("workflow-run");
    await waitFor(() => expect(screen.queryByRole("button", { name: "Run" })).toBeNull());
    expect(screen.queryByRole("button", { name: "Approve" })).toBeNull();
    expect(screen.queryByRole("button", { name: "New workflow" })).toBeNull();
  });

  it("refuses a definition that is not JSON without a request, and shows the server's error", async () => {
    const view = setUp([]);
    view.api.handle("POST", "/workflows", () => {
      throw new ApiError(400, { error: "invalid_definition" });
    });
    view.mount();
    expect(await screen.findByText("No workflows yet. Start with the signed webhook template.")).toBeTruthy();
    fireEvent.click(await screen.findByRole("button", { name: "New workflow" }));
    const editor = screen.getByLabelText("Workflow definition (advanced)");
    fireEvent.change(editor, { target: { value: "{" } });
    fireEvent.click(screen.getByRole("button", { name: "Create workflow" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Definition must be valid JSON.");
    expect(view.api.callsTo("POST", "/workflows")).toHaveLength(0);

    fireEvent.click(screen.getByRole("button", { name: "Webhook + wait" }));
    fireEvent.click(screen.getByRole("button", { name: "Create workflow" }));
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("invalid_definition"));
    const sent = view.api.callsTo("POST", "/workflows")[0]?.body as { triggerType: string; definition: { start: string } };
    expect([sent.triggerType, sent.definition.start]).toEqual(["webhook", "durable_wait"]);
  });

  it("shows a new endpoint's signing secret once, until it is dismissed", async () => {
    const view = setUp([hooked]);
    view.api.handle("POST", "/workflows/wf_1/webhooks", () => ({
      endpoint: { id: "e1", name: "Intake inbound", url: "https://hooks.example/e1" },
      signingSecret: "whsec_shown_once",
    }));
    view.mount();
    fireEvent.click(await screen.findByRole("button", { name: "New endpoint" }));
    expect(await screen.findByText("whsec_shown_once")).toBeTruthy();
    expect(view.api.callsTo("POST", "/workflows/wf_1/webhooks")[0]?.body).toEqual({ name: "Intake inbound" });
    expect(JSON.stringify({ ...localStorage })).not.toContain("whsec_shown_once");
    fireEvent.click(screen.getByRole("button", { name: "I saved it" }));
    expect(screen.queryByText("whsec_shown_once")).toBeNull();
  });

  it("draws a workflow whose reply leaves out its endpoints and runs", async () => {
    const bare = { ...hooked, endpoints: undefined, latestRuns: undefined } as unknown as Workflow;
    setUp([bare]).mount();
    const card = await screen.findByTestId("workflow-card");
    expect(within(card).getByText("Intake")).toBeTruthy();
    expect(within(card).getByText("No runs yet.")).toBeTruthy();
  });

  it.each([
    {
      name: "without the endpoint's address shows the secret alone",
      reply: { endpoint: { id: "e1", name: "Intake inbound" }, signingSecret: "whsec_shown_once" },
      rows: ["Secret"],
    },
    {
      name: "without its endpoint shows the secret alone",
      reply: { signingSecret: "whsec_shown_once" },
      rows: ["Secret"],
    },
    {
      name: "without the secret shows no banner",
      reply: { endpoint: { id: "e1", name: "Intake inbound", url: "https://hooks.example/e1" } },
      rows: null,
    },
  ])("a new endpoint's reply $name", async ({ reply, rows }) => {
    const view = setUp([hooked]);
    view.api.handle("POST", "/workflows/wf_1/webhooks", () => reply);
    view.mount();
    fireEvent.click(await screen.findByRole("button", { name: "New endpoint" }));
    await waitFor(() => expect(view.api.callsTo("POST", "/workflows/wf_1/webhooks")).toHaveLength(1));
    if (rows === null) {
      await waitFor(() => expect(screen.getByRole<HTMLButtonElement>("button", { name: "New endpoint" }).disabled).toBe(false));
      expect(screen.queryByText("Copy this signing secret now")).toBeNull();
      return;
    }
    const banner = (await screen.findByText("Copy this signing secret now")).closest(".secret-banner")!;
    expect([...banner.querySelectorAll(".secret-row .labeled-field-label")].map((label) => label.textContent)).toEqual(rows);
    expect(within(banner as HTMLElement).getByText("whsec_shown_once")).toBeTruthy();
  });

  it("ages a run's start while the page stays open, past the hour", async () => {
    const start = Date.parse("2026-03-01T10:00:00Z");
    const time = new ManualClock(start);
    const run = { id: "wfrun_aaaa_aged0001", status: "running", startedAt: new Date(start - 3_599_000).toISOString() };
    setUp([{ ...hooked, latestRuns: [run] }], false, time.clock).mount();
    const started = async () => (await screen.findByTestId("workflow-run")).children[4]?.textContent;
    expect(await started()).toBe("59m ago");
    time.advance(1000);
    expect(await started()).toBe("1h ago");
  });

  it("lists only the newest five runs", async () => {
    const runs = Array.from({ length: 7 }, (_, index) => ({ id: `wfrun_0000000${index}`, status: "completed" }));
    setUp([{ ...hooked, latestRuns: runs }]).mount();
    expect(await screen.findAllByTestId("workflow-run")).toHaveLength(5);
  });
});
