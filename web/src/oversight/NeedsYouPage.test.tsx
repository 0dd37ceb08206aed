import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { sessionQueries } from "../state/index.ts";
import { me } from "../state/testing/fixtures.ts";
import { failingOnce } from "../state/testing/fakeApi.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { NeedsYouPage } from "./NeedsYouPage.tsx";

afterEach(cleanup);

const ITEMS = [
  {
    id: "ny_1",
    kind: "approval",
    targetId: "ap_1",
    priority: "critical",
    title: "Scout wants the web",
    detail: "Browse pricing",
    link: "/approvals",
    createdAt: "2026-03-01T10:00:00Z",
    actions: ["approve", "deny", "open"],
  },
  {
    id: "ny_2",
    kind: "workflow_wait",
    targetId: "wr_1",
    priority: "normal",
    title: "Release waits",
    detail: "",
    link: "javascript:alert(1)",
    createdAt: "2026-03-01T10:00:00Z",
    actions: ["steer", "preview"],
  },
];

const INBOX = () => ({ items: ITEMS, counts: { total: 2, critical: 1 } });

function renderPage({
  spectator = false,
  prompt = (): string | null => "",
  inbox = INBOX,
}: { spectator?: boolean; prompt?: () => string | null; inbox?: () => unknown } = {}) {
  const f = stateFixture();
  f.client.setQueryData(sessionQueries.me().queryKey, me({ spectator }));
  f.api.handle("GET", "/needs-you", inbox);
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter>
        <NeedsYouPage prompt={prompt} />
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

const item = async (index: number) => within((await screen.findAllByTestId("needs-you-item"))[index]!);

describe("NeedsYouPage", () => {
  it("denying an approval item prompts for a note and sends the decision", async () => {
    const prompt = vi.fn(() => "too broad");
    const f = renderPage({ prompt });
    f.api.handle("POST", "/approvals/ap_1", () => ({}));
    fireEvent.click((await item(0)).getByText("deny"));
    expect(prompt).toHaveBeenCalledWith("Deny with an optional note:");
    await waitFor(() => expect(f.api.callsTo("POST", "/approvals/ap_1")).toHaveLength(1));
    expect(f.api.callsTo("POST", "/approvals/ap_1")[0]?.body).toEqual({ decision: "deny", note: "too broad" });
    expect(screen.getByTestId("needs-you-meta").textContent).toBe("2 open · 1 critical");
  });

  it.each([
    ["the note prompt of an approval", 0, "approve"],
    ["the steer prompt of a workflow", 1, "steer"],
  ])("%s, cancelled, sends and refreshes nothing", async (_case, index, action) => {
    const f = renderPage({ prompt: () => null });
    fireEvent.click((await item(index)).getByText(action));
    const gets = f.api.callsTo("GET", "/needs-you").length;
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(f.api.calls.filter((call) => call.method === "POST")).toHaveLength(0);
    expect(f.api.callsTo("GET", "/needs-you")).toHaveLength(gets);
  });

  it("a failed inbox says so with Retry instead of saying nothing needs you", async () => {
    renderPage({ inbox: failingOnce(INBOX) });
    expect((await screen.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByTestId("needs-you-empty")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findAllByTestId("needs-you-item")).toHaveLength(2);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("links are followed only inside the app; a spectator sees links but no buttons", async () => {
    renderPage({ spectator: true });
    const first = await item(0);
    await waitFor(() => expect(first.queryByText("approve")).toBeNull());
    expect(first.getByText("Open").closest("a")?.getAttribute("href")).toBe("/approvals");
    expect((await item(1)).queryByText("Preview")).toBeNull();
  });
});
