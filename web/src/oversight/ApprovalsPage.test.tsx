import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { sessionQueries } from "../state/index.ts";
import { me } from "../state/testing/fixtures.ts";
import { deferred, failingOnce } from "../state/testing/fakeApi.ts";
import { ManualClock } from "../state/testing/manualClock.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { ApprovalsPage } from "./ApprovalsPage.tsx";

afterEach(cleanup);

const TOKEN_REQUEST = {
  id: "ap_1",
  agentId: "ag_scout",
  scope: "github",
  action: "Push with a personal access token",
  payloadJson: { repo: "web" },
  status: "pending",
  createdAt: "2026-03-01T10:00:00Z",
};

const LIST = () => ({ approvals: [TOKEN_REQUEST] });

function renderPage({
  spectator = false,
  confirm = () => true,
  list = LIST,
  time,
}: { spectator?: boolean; confirm?: () => boolean; list?: () => unknown; time?: ManualClock } = {}) {
  const f = stateFixture(undefined, time === undefined ? {} : { clock: time.clock });
  f.client.setQueryData(sessionQueries.me().queryKey, me({ spectator }));
  f.api.handle("GET", "/approvals", list);
  f.api.handle("GET", "/agents", () => ({ agents: [{ id: "ag_scout", name: "Scout", handle: "scout" }] }));
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter>
        <ApprovalsPage confirm={confirm} />
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

async function card() {
  return within(await screen.findByTestId("approval"));
}

describe("ApprovalsPage", () => {
  it("shows Loading… while the list loads, not that nothing waits", async () => {
    const reply = deferred<unknown>();
    renderPage({ list: () => reply.promise });
    expect(await screen.findByText("Loading…")).toBeTruthy();
    expect(screen.queryByTestId("approvals-empty")).toBeNull();
  });

  it("a failed list says so with Retry, which asks again", async () => {
    renderPage({ list: failingOnce(LIST) });
    expect((await screen.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByTestId("approvals-empty")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByTestId("approval")).toBeTruthy();
  });

  it("approving sends the note and the complete secret rows, typed names made ENV_VAR shaped", async () => {
    const f = renderPage();
    f.api.handle("POST", "/approvals/ap_1", () => ({}));
    const request = await card();
    fireEvent.change(request.getByLabelText("Note to the agent"), { target: { value: "use the bot account" } });
    fireEvent.click(request.getByText("Attach secret (env var) on approve…"));
    fireEvent.change(request.getByLabelText("Secret name"), { target: { value: "gh-token" } });
    fireEvent.change(request.getByLabelText("Secret value"), { target: { value: "s3cret" } });
    expect(request.getByLabelText<HTMLInputElement>("Secret name").value).toBe("GH_TOKEN");
    fireEvent.click(request.getByText("Approve"));
    await waitFor(() => expect(f.api.callsTo("POST", "/approvals/ap_1")).toHaveLength(1));
    expect(f.api.callsTo("POST", "/approvals/ap_1")[0]?.body).toEqual({
      decision: "approve",
      note: "use the bot account",
      secrets: { GH_TOKEN: "s3cret" },
    });
  });

  it("a name starting with a digit or a row without a value disables Approve", async () => {
    renderPage();
    const request = await card();
    fireEvent.click(request.getByText("Attach secret (env var) on approve…"));
    fireEvent.change(request.getByLabelText("Secret name"), { target: { value: "9KEY" } });
    fireEvent.change(request.getByLabelText("Secret value"), { target: { value: "x" } });
    expect(request.getByLabelText("Secret name").className).toContain("bad");
    expect(request.getByText("Approve").closest("button")?.disabled).toBe(true);
    fireEvent.change(request.getByLabelText("Secret name"), { target: { value: "KEY" } });
    fireEvent.change(request.getByLabelText("Secret value"), { target: { value: "" } });
    expect(request.getByText("Approve").closest("button")?.disabled).toBe(true);
  });

  it("approving a credential request without a secret asks first; declining sends nothing", async () => {
    const confirm = vi.fn(() => false);
    const f = renderPage({ confirm });
    const request = await card();
    fireEvent.click(request.getByText("Approve"));
    expect(confirm).toHaveBeenCalledWith(expect.stringContaining("no secret is attached."));
    expect(f.api.callsTo("POST", "/approvals/ap_1")).toHaveLength(0);
  });

  it("the eleventh row cannot be added", async () => {
    renderPage();
    const request = await card();
    fireEvent.click(request.getByText("Attach secret (env var) on approve…"));
    for (let row = 1; row < 10; row += 1) fireEvent.click(request.getByText("Add another secret"));
    expect(request.getAllByTestId("secret-row")).toHaveLength(10);
    expect(request.queryByText("Add another secret")).toBeNull();
  });

  it("a failed decision shows its message and keeps the note", async () => {
    const f = renderPage();
    f.api.handle("POST", "/approvals/ap_1", () => {
      throw new ApiError(409, { error: "expired" });
    });
    const request = await card();
    fireEvent.change(request.getByLabelText("Note to the agent"), { target: { value: "not now" } });
    fireEvent.click(request.getByText("Deny"));
    expect((await screen.findByRole("alert")).textContent).toBe("expired");
    expect(request.getByLabelText<HTMLInputElement>("Note to the agent").value).toBe("not now");
    expect(f.api.callsTo("POST", "/approvals/ap_1")[0]?.body).toEqual({ decision: "deny", note: "not now" });
  });

  it("counts the time to expiry down while the page stays open", async () => {
    const start = Date.parse("2026-03-01T10:00:00Z");
    const time = new ManualClock(start);
    const expiresAt = new Date(start + 90 * 60_000).toISOString();
    renderPage({ time, list: () => ({ approvals: [{ ...TOKEN_REQUEST, expiresAt }] }) });
    const request = await card();
    const expiry = () => request.getByText(/expire/).textContent;
    expect(expiry()).toBe(" · expires in 2h");
    time.advance(60 * 60_000);
    expect(expiry()).toBe(" · expires in 1h");
    time.advance(30 * 60_000);
    expect(expiry()).toBe(" · expired — awaiting sweep");
  });

  it("a spectator sees the request without inputs, payload or buttons", async () => {
    renderPage({ spectator: true });
    const request = await card();
    await waitFor(() => expect(request.queryByText("Approve")).toBeNull());
    expect(request.queryByLabelText("Note to the agent")).toBeNull();
    expect(request.queryByText(/"repo"/)).toBeNull();
  });
});
