import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { me } from "../state/testing/fixtures.ts";
import { agentQueries, sessionQueries } from "../state/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { describeServerCopyForms } from "../state/testing/serverCopyForms.tsx";
import { AgentPage } from "./AgentPage.tsx";
import { HeartbeatSection } from "./HeartbeatSection.tsx";

afterEach(cleanup);

const runs = Array.from({ length: 20 }, (_, index) => ({
  id: `run_${index}`,
  status: index % 5 === 0 ? "failed" : "ok",
  trigger: "heartbeat",
  errorText: index % 5 === 0 ? "gateway timeout" : "",
  summary: `run ${index}`,
  startedAt: "2026-03-01T10:00:00Z",
  durationSec: 12,
}));

function renderPage({ spectator = false, budgetUsdMonth = (): number => 20 } = {}) {
  const f = stateFixture();
  f.client.setQueryData(sessionQueries.me().queryKey, me({ spectator }));
  f.api.handle("GET", "/agents/ag_1", () => ({
    agent: {
      id: "ag_1",
      name: "Scout",
      handle: "scout",
      status: "paused",
      pauseReason: "budget",
      kind: "claude",
      adapter: "vorsanta",
      model: "",
      brief: "Finds sources.",
      heartbeatIntervalSec: 180,
      budgetUsdMonth: budgetUsdMonth(),
      configJson: { chainPauseAt: 0 },
    },
    channels: [{ id: "c_general", kind: "channel", name: "general" }],
    recentRuns: runs,
  }));
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter initialEntries={["/agents/ag_1"]}>
        <Routes>
          <Route path="/agents/:id" element={<AgentPage />} />
        </Routes>
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

describe("AgentPage", () => {
  it("shows the head, the budget pause and the first eight runs", async () => {
    renderPage();
    await screen.findByRole("heading", { name: "Scout" });
    expect(screen.getByText("claude · vorsanta · unspecified model")).toBeTruthy();
    expect(screen.getByText("Paused: monthly budget reached. Raise the budget and hit Resume.")).toBeTruthy();
    expect(screen.getByRole("button", { name: /Resume/ })).toBeTruthy();
    expect(screen.getAllByTestId("recent-run")).toHaveLength(8);
    expect(screen.getByText("scroll for more · 12 older")).toBeTruthy();
  });

  it("shows a policy change before saving it and keeps what was typed when the save fails", async () => {
    const f = renderPage();
    f.api.handle("PATCH", "/agents/ag_1", () => {
      throw new ApiError(500, { error: "policy_store_down" });
    });
    const policy = within(await screen.findByTestId("agent-policy"));
    fireEvent.click(policy.getByLabelText("No limit"));
    fireEvent.change(policy.getByLabelText("Bot messages in a row before pausing"), { target: { value: "40" } });
    fireEvent.click(policy.getByLabelText("Any teammate"));
    expect(policy.getByTestId("policy-changes").textContent).toContain("Pause after: no limit → 40 bot messages");
    fireEvent.click(policy.getByRole("button", { name: "Save" }));
    expect((await policy.findByRole("alert")).textContent).toBe("policy_store_down");
    expect(f.api.callsTo("PATCH", "/agents/ag_1")[0]?.body).toEqual({ config: { dmPolicy: "team", chainPauseAt: 40 } });
    expect(policy.getByLabelText<HTMLInputElement>("Bot messages in a row before pausing").value).toBe("40");
  });

  it("refuses a negative budget and an out-of-range heartbeat without sending", async () => {
    const f = renderPage();
    const budget = within(await screen.findByTestId("agent-budget"));
    fireEvent.change(budget.getByLabelText("Monthly budget in dollars"), { target: { value: "-5" } });
    fireEvent.click(budget.getByRole("button", { name: "Save" }));
    expect((await budget.findByRole("alert")).textContent).toBe("Enter a dollar amount, or leave empty for unlimited.");
    const heartbeat = within(screen.getByTestId("agent-heartbeat"));
    fireEvent.change(heartbeat.getByLabelText("Heartbeat interval"), { target: { value: "custom" } });
    fireEvent.change(heartbeat.getByLabelText("Heartbeat interval in seconds"), { target: { value: "4" } });
    fireEvent.click(heartbeat.getByRole("button", { name: "Save" }));
    expect((await heartbeat.findByRole("alert")).textContent).toBe("Must be between 5 and 86400 seconds (24h).");
    expect(f.api.callsTo("PATCH", "/agents/ag_1")).toHaveLength(0);
  });

  it("keeps a budget being typed when the agent comes again with another one, and follows it while untouched", async () => {
    let stored = 20;
    const f = renderPage({ budgetUsdMonth: () => stored });
    const field = () => within(screen.getByTestId("agent-budget")).getByLabelText<HTMLInputElement>("Monthly budget in dollars");
    await screen.findByTestId("agent-budget");
    expect(field().value).toBe("20");
    const agentComesAgain = async (budget: number) => {
      stored = budget;
      const asked = f.api.callsTo("GET", "/agents/ag_1").length;
      await act(() => f.client.invalidateQueries({ queryKey: agentQueries.detail("ag_1").queryKey }));
      await waitFor(() => expect(f.api.callsTo("GET", "/agents/ag_1").length).toBe(asked + 1));
    };
    await agentComesAgain(25);
    await waitFor(() => expect(field().value).toBe("25"));
    fireEvent.change(field(), { target: { value: "42" } });
    await agentComesAgain(30);
    expect(field().value).toBe("42");
  });

  it("an emptied budget saves as unlimited and a preset saves at once", async () => {
    const f = renderPage();
    f.api.handle("PATCH", "/agents/ag_1", () => ({}));
    const budget = within(await screen.findByTestId("agent-budget"));
    fireEvent.change(budget.getByLabelText("Monthly budget in dollars"), { target: { value: "" } });
    fireEvent.click(budget.getByRole("button", { name: "Save" }));
    fireEvent.change(screen.getByLabelText("Heartbeat interval"), { target: { value: "3600" } });
    await waitFor(() => expect(f.api.callsTo("PATCH", "/agents/ag_1")).toHaveLength(2));
    expect(f.api.callsTo("PATCH", "/agents/ag_1").map((call) => call.body)).toEqual([
      { budgetUsdMonth: null },
      { heartbeatIntervalSec: 3600 },
    ]);
  });

  it("a spectator gets the export only, and no inputs", async () => {
    renderPage({ spectator: true });
    await screen.findByRole("heading", { name: "Scout" });
    await waitFor(() => expect(screen.queryByRole("button", { name: /Test heartbeat/ })).toBeNull());
    expect(screen.getByRole("button", { name: /Export YAML/ })).toBeTruthy();
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.queryByRole("spinbutton")).toBeNull();
    expect(screen.getByText("No limit")).toBeTruthy();
    expect(screen.getByText("$20 / month")).toBeTruthy();
  });
});

describeServerCopyForms([
  {
    name: "the agent's heartbeat in seconds",
    show: (copy) => <HeartbeatSection agentId="ag_1" intervalSec={Number(copy)} readOnly={false} onSaved={() => undefined} />,
    field: { role: "spinbutton", name: "Heartbeat interval in seconds" },
    save: /^(Save|…)$/,
    method: "PATCH",
    path: "/agents/ag_1",
  },
]);
