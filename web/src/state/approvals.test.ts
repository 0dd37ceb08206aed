// @vitest-environment jsdom
import { cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useApprovals } from "./inboxHooks.ts";
import { stateFixture } from "./testing/renderState.ts";

afterEach(cleanup);

async function approvalsFixture() {
  const fixture = stateFixture();
  fixture.api.handle("GET", "/approvals", () => ({ approvals: [] }));
  const view = fixture.render(() => useApprovals());
  await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
  return { ...fixture, fetches: () => fixture.api.callsTo("GET", "/approvals").length };
}

describe("the approval requests", () => {
  it.each(["approval.new", "approval.decided"])("are refetched on %s", async (type) => {
    const fixture = await approvalsFixture();
    await fixture.live({ type });
    await waitFor(() => expect(fixture.fetches()).toBe(2));
  });

  it("are left alone by other events", async () => {
    const fixture = await approvalsFixture();
    await fixture.live({ type: "task.updated", taskId: "t1" });
    await fixture.live({ type: "notification.new", notification: { id: "n1" } });
    expect(fixture.fetches()).toBe(1);
  });
});
