// @vitest-environment jsdom
import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAnalytics, useApprovals, useNeedsYou } from "./inboxHooks.ts";
import { useNotifications } from "./notificationHooks.ts";
import { useAgent, useAgents, useInvites, useMembers, useWorkspaceMembers } from "./peopleHooks.ts";
import { stateFixture } from "./testing/renderState.ts";
import { useGoals, useTask, useTaskArtifacts, useTasks } from "./workHooks.ts";

const NOW = Date.UTC(2026, 2, 1, 12);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const reply = { served: true };

describe("query hooks", () => {
  it.each([
    ["useMembers", () => useMembers(), ["members"], "/members", "", 15_000],
    ["useWorkspaceMembers", () => useWorkspaceMembers("ws 1"), ["workspace-members", "ws 1"], "/workspaces/ws%201/members", "", 15_000],
    ["useInvites", () => useInvites(), ["invites"], "/auth/invites", "", 15_000],
    ["useAgents", () => useAgents(), ["agents"], "/agents", "", 10_000],
    ["useAgent", () => useAgent("ag_1"), ["agent", "ag_1"], "/agents/ag_1", "", 10_000],
    ["useApprovals", () => useApprovals(), ["approvals"], "/approvals", "", 10_000],
    ["useAnalytics", () => useAnalytics(7), ["analytics", 7], "/analytics", "days=7", 15_000],
    ["useTask", () => useTask("t1"), ["task", "t1"], "/tasks/t1", "", 10_000],
    ["useTaskArtifacts", () => useTaskArtifacts("t1"), ["task-artifacts", "t1"], "/tasks/t1/artifacts", "", 10_000],
    ["useNotifications", () => useNotifications(), ["notifications"], "/notifications", "limit=30", 15_000],
  ] as const)("%s caches GET %s under its key, fresh for its time", async (_name, hook, key, path, query, freshMs) => {
    const fixture = stateFixture();
    fixture.api.handle("GET", path, () => reply);
    const view = fixture.render<{ isSuccess: boolean; isStale: boolean }>(hook);
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));

    expect(fixture.api.calls.map((call) => [call.method, call.path, call.query.toString()])).toEqual([["GET", path, query]]);
    expect(fixture.client.getQueryData([...key])).toEqual(reply);

    vi.setSystemTime(NOW + freshMs - 1);
    view.rerender();
    expect(view.result.current.isStale).toBe(false);
    vi.setSystemTime(NOW + freshMs + 1);
    view.rerender();
    expect(view.result.current.isStale).toBe(true);
  });

  it("keeps the task list as { tasks } drained from every page", async () => {
    const fixture = stateFixture();
    fixture.api.handle("GET", "/tasks", ({ query }) =>
      query.has("cursor") ? { tasks: [{ id: "t2" }] } : { tasks: [{ id: "t1" }], nextCursor: "p2" },
    );
    const view = fixture.render(() => useTasks());
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
    expect(fixture.client.getQueryData(["tasks"])).toEqual({ tasks: [{ id: "t1" }, { id: "t2" }] });
  });

  it("keeps the goals with the planning mode of the last page", async () => {
    const fixture = stateFixture();
    fixture.api.handle("GET", "/goals", ({ query }) =>
      query.has("cursor") ? { goals: [{ id: "g2" }], autoPlan: "manual" } : { goals: [{ id: "g1" }], autoPlan: "auto", nextCursor: "p2" },
    );
    const view = fixture.render(() => useGoals());
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
    expect(fixture.client.getQueryData(["goals"])).toEqual({ goals: [{ id: "g1" }, { id: "g2" }], autoPlan: "manual" });
  });

  it.each([
    ["useWorkspaceMembers", useWorkspaceMembers],
    ["useAgent", useAgent],
    ["useTask", useTask],
    ["useTaskArtifacts", useTaskArtifacts],
  ])("%s asks nothing without an id", async (_name, hook) => {
    const fixture = stateFixture();
    const views = [undefined, null, ""].map((id) => fixture.render(() => hook(id)));
    await act(() => Promise.resolve());
    expect(fixture.api.calls).toEqual([]);
    for (const view of views) expect(view.result.current.fetchStatus).toBe("idle");
  });

  it.each([
    ["a slash stays inside its segment", "../admin/x", "/agents/..%2Fadmin%2Fx"],
    ["a query mark stays inside its segment", "a?b=1", "/agents/a%3Fb%3D1"],
  ])("encodes the id in the path: %s", async (_name, id, path) => {
    const fixture = stateFixture();
    fixture.api.handle("GET", path, () => reply);
    const view = fixture.render(() => useAgent(id));
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
    expect(fixture.api.calls.map((call) => call.path)).toEqual([path]);
  });

  it("refuses an id that would climb out of the path, without a request", async () => {
    const fixture = stateFixture();
    const view = fixture.render(() => useTask(".."));
    await waitFor(() => expect(view.result.current.isError).toBe(true));
    expect(fixture.api.calls).toEqual([]);
  });

  it("shows a failing request as the query's error", async () => {
    const fixture = stateFixture();
    const view = fixture.render(() => useNeedsYou());
    await waitFor(() => expect(view.result.current.error?.message).toBe("not_found"));
  });
});
