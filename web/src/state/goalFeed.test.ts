// @vitest-environment jsdom
import { QueryClient } from "@tanstack/react-query";
import { cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { goalListListener } from "./goalFeed.ts";
import type { GoalList } from "./serverRecords.ts";
import { stateFixture } from "./testing/renderState.ts";
import { useGoals } from "./workHooks.ts";
import { goalQueries } from "./workQueries.ts";

afterEach(cleanup);

const goal = (id: string, title = id) => ({ id, title });

/** Goals g1, g2 on the server and in the cache, shown in `views` views. */
async function goalsFixture(views = 1) {
  const fixture = stateFixture();
  fixture.api.handle("GET", "/goals", () => ({ goals: [goal("g1"), goal("g2")], autoPlan: "manual" }));
  for (let i = 0; i < views; i++) {
    const view = fixture.render(() => useGoals());
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
  }
  const shown = () => fixture.client.getQueryData<GoalList>(goalQueries.list().queryKey)?.goals.map((g) => `${g.id}:${String(g["title"])}`);
  const fetches = () => fixture.api.callsTo("GET", "/goals").length;
  return { ...fixture, shown, fetches };
}

describe("the goals list", () => {
  it.each([
    ["a new goal goes first", { type: "goal.new", goal: goal("g3") }, ["g3:g3", "g1:g1", "g2:g2"]],
    ["a goal already listed is not added again", { type: "goal.new", goal: goal("g2", "again") }, ["g1:g1", "g2:g2"]],
    ["a changed goal replaces its old record", { type: "goal.updated", goal: goal("g1", "renamed") }, ["g1:renamed", "g2:g2"]],
    ["a deleted goal goes", { type: "goal.deleted", goalId: "g2" }, ["g1:g1"]],
  ])("%s, without asking the server", async (_name, event, expected) => {
    const fixture = await goalsFixture();
    await fixture.live(event);
    expect(fixture.shown()).toEqual(expected);
    expect(fixture.client.getQueryData<GoalList>(goalQueries.list().queryKey)?.autoPlan).toBe("manual");
    expect(fixture.fetches()).toBe(1);
  });

  it("starts a list from a new goal when none is cached, its planning mode still unknown", () => {
    const client = new QueryClient();
    goalListListener(client)({ type: "goal.new", goal: goal("g3") });
    expect(client.getQueryData(goalQueries.list().queryKey)).toEqual({ goals: [goal("g3")], autoPlan: undefined });
  });

  it.each([
    ["a goal changed without its record", { type: "goal.updated" }],
    ["a task event", { type: "task.comment.new", taskId: "t1", comment: { id: "c1" } }],
  ])("refetches the list exactly once for %s, with two views", async (_name, event) => {
    const fixture = await goalsFixture(2);
    await fixture.live(event);
    await waitFor(() => expect(fixture.fetches()).toBe(2));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(fixture.fetches()).toBe(2);
  });

  it("ignores events of other kinds", async () => {
    const fixture = await goalsFixture();
    await fixture.live({ type: "approval.new" });
    await fixture.live({ type: "agent.run.finished", runId: "r1" });
    expect(fixture.fetches()).toBe(1);
  });
});
