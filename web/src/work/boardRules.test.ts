import { describe, expect, it } from "vitest";
import { isFresh, laneCards, lastSeenAt, olderDoneCount } from "./boardLanes.ts";
import { boardColumns, stagesOf, statusLabel, taskStatuses } from "./taskStatuses.ts";
import type { Task } from "./task.ts";
import { verificationTexts } from "./verification.ts";

const NOW = Date.parse("2027-03-20T12:00:00.000Z");
const DAY = 24 * 3600 * 1000;

function task(fields: Partial<Task>): Task {
  return {
    id: "t",
    title: "T",
    bodyMd: null,
    status: "backlog",
    position: 1,
    parentId: null,
    goalId: null,
    assignees: [],
    labels: [],
    dueAt: null,
    progress: 0,
    verification: null,
    blockedBy: [],
    subtaskCount: 0,
    commentCount: 0,
    linkCount: 0,
    createdAt: "2027-03-01T00:00:00.000Z",
    updatedAt: "2027-03-01T00:00:00.000Z",
    ...fields,
  };
}

describe("columns", () => {
  it("are the five statuses in board order without stages", () => {
    expect(taskStatuses.map((s) => [s.id, s.label, s.glyph])).toEqual([
      ["backlog", "Backlog", "◦"],
      ["in_progress", "In progress", "●"],
      ["blocked", "Blocked", "⊘"],
      ["review", "Review", "◐"],
      ["done", "Done", "✓"],
    ]);
    for (const stages of [undefined, null, []]) {
      expect(boardColumns(stages).map((c) => c.title)).toEqual(["Backlog", "In progress", "Blocked", "Review", "Done"]);
    }
  });

  it("follow the stages by position, with • for an unknown stage", () => {
    const columns = boardColumns([
      { stage: "done", title: "Shipped", position: 3 },
      { stage: "qa", title: "QA", position: 2 },
      { stage: "backlog", title: "Ideas", position: 1 },
    ]);
    expect(columns.map((c) => [c.id, c.title, c.glyph])).toEqual([
      ["backlog", "Ideas", "◦"],
      ["qa", "QA", "•"],
      ["done", "Shipped", "✓"],
    ]);
  });

  it("read an unreadable stage reply as no stages", () => {
    expect(stagesOf(undefined)).toEqual([]);
    expect(stagesOf({ stages: "x" })).toEqual([]);
    expect(stagesOf({ stages: [{ stage: "qa" }, { stage: "qa", title: "QA", position: 1 }] })).toHaveLength(1);
  });

  it.each([
    ["review", [], "Review"],
    ["qa", [{ stage: "qa", title: "QA", position: 1 }], "QA"],
    ["qa", [], "qa"],
  ])("label %s", (id, stages, label) => {
    expect(statusLabel(id, stages)).toBe(label);
  });
});

describe("lanes", () => {
  const tasks = [
    task({ id: "b2", position: 2, createdAt: "2027-03-01T00:00:00.000Z" }),
    task({ id: "b1", position: 1 }),
    task({ id: "tie", position: 2, createdAt: "2027-02-01T00:00:00.000Z" }),
    task({ id: "sub", position: 0, parentId: "b1" }),
    task({ id: "done14", status: "done", updatedAt: new Date(NOW - 14 * DAY).toISOString() }),
    task({ id: "done15", status: "done", updatedAt: new Date(NOW - 15 * DAY).toISOString() }),
    task({ id: "doneNew", status: "done", updatedAt: new Date(NOW - DAY).toISOString() }),
    task({ id: "subDone", status: "done", parentId: "b1", updatedAt: new Date(NOW - 30 * DAY).toISOString() }),
  ];

  it("order by position, ties by creation, and never show subtasks", () => {
    expect(laneCards(tasks, "backlog", NOW, false).map((t) => t.id)).toEqual(["b1", "tie", "b2"]);
  });

  it("hide done work older than 14 days and count it", () => {
    expect(laneCards(tasks, "done", NOW, false).map((t) => t.id)).toEqual(["doneNew", "done14"]);
    expect(laneCards(tasks, "done", NOW, true).map((t) => t.id)).toEqual(["doneNew", "done14", "done15"]);
    expect(olderDoneCount(tasks, NOW)).toBe(1);
  });

  it.each([
    [null, 0],
    ["", 0],
    ["abc", 0],
    ["Infinity", 0],
    ["1700000000000", 1700000000000],
  ])("last seen %j reads %d", (stored, seen) => {
    expect(lastSeenAt(stored)).toBe(seen);
  });

  it("marks fresh only what changed after a known last look", () => {
    const changed = task({ updatedAt: "2027-03-10T00:00:00.000Z" });
    expect(isFresh(changed, 0)).toBe(false);
    expect(isFresh(changed, Date.parse("2027-03-09T00:00:00.000Z"))).toBe(true);
    expect(isFresh(changed, Date.parse("2027-03-10T00:00:00.000Z"))).toBe(false);
  });
});

describe("verificationTexts", () => {
  it.each([
    [{ verdict: "pass", score: 0, rationale: "" }, false, "Verified · 0.00", "Passed the verification gate"],
    [{ verdict: "pass", score: null, rationale: "" }, false, "Verified", "Passed the verification gate"],
    [{ verdict: "pass", score: 0.876, rationale: "tests green" }, false, "Verified · 0.88", "Verified · 0.88 — tests green"],
    [{ verdict: "fail", score: 0.2, rationale: "no tests" }, false, "Verification failed", "Verification failed — no tests"],
    [{ verdict: "fail", score: 0.2, rationale: "no tests" }, true, "Verification failed", "Blocked by the verification gate"],
  ])("%j (spectator %s)", (verification, spectator, label, tooltip) => {
    expect(verificationTexts(verification, spectator)).toMatchObject({ label, tooltip });
  });
});
