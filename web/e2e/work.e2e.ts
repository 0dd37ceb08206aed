import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Locator, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import {
  clearRequests,
  closeOpened,
  launchBrowser,
  newPage,
  requestsTo,
  startDevserver,
  transitionsDone,
  type Devserver,
} from "./harness.ts";

const SHOTS = resolve(__dirname, "../../build/screenshots/work");
const PASSWORD = "demo-password";

let browser: Browser;
let server: Devserver;
let ada: Page;
let ben: Page;

async function signedIn(email: string): Promise<Page> {
  const page = await newPage(browser);
  await page.setViewportSize({ width: 1440, height: 900 });
  await page.goto(`${server.origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
  return page;
}

/** The card ids of a column, top to bottom. */
function lane(page: Page, column: string): Promise<string[]> {
  return page
    .locator(`[data-column="${column}"] .kcard[data-task-id]`)
    .evaluateAll((cards) => cards.map((card) => card.getAttribute("data-task-id") ?? ""));
}

async function expectLane(page: Page, column: string, ids: string[]): Promise<void> {
  await expect.poll(() => lane(page, column)).toEqual(ids);
}

/** Loads the page at `path` and waits until its live channel has opened and said hello. */
async function openLive(page: Page, path: string): Promise<void> {
  const hello = new Promise<void>((resolve) => {
    page.once("websocket", (socket) => socket.once("framereceived", () => resolve()));
  });
  await page.goto(`${server.origin}${path}`);
  await hello;
}

/** Waits until the lane's scroll position has held for a few animation frames. */
function laneAtRest(lane: Locator): Promise<void> {
  return lane.evaluate(
    (box) =>
      new Promise<void>((done) => {
        let last = -1;
        let held = 0;
        const look = () => {
          held = box.scrollTop === last ? held + 1 : 0;
          last = box.scrollTop;
          if (held >= 5) done();
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
  );
}

/** Both people on `path`, each with the live channel open. */
async function bothLive(path: string): Promise<void> {
  await Promise.all([openLive(ada, path), openLive(ben, path)]);
}

const card = (page: Page, id: string) => page.locator(`.kcard[data-task-id="${id}"]`);
const shot = (page: Page, name: string) => page.screenshot({ path: resolve(SHOTS, `${name}.png`) });

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await launchBrowser();
  server = await startDevserver();
  ada = await signedIn("ada@example.com");
  ben = await signedIn("ben@example.com");
});

afterAll(() => closeOpened(browser, server));
// Each case reads only the requests it made.
beforeEach(() => clearRequests(server));

describe("the board", () => {
  it("moves cards across lanes and within a lane, live in a second browser", async () => {
    await bothLive("/board");
    await expectLane(ada, "in_progress", ["task_checklist"]);
    await shot(ada, "board");

    // Across lanes: the branch card goes before the checklist.
    await card(ada, "task_branch").dragTo(card(ada, "task_checklist"));
    await expectLane(ada, "in_progress", ["task_branch", "task_checklist"]);
    await expectLane(ben, "in_progress", ["task_branch", "task_checklist"]);
    await expectLane(ben, "backlog", []);

    // Within the lane: the checklist back to the top.
    await card(ada, "task_checklist").dragTo(card(ada, "task_branch"));
    await expectLane(ada, "in_progress", ["task_checklist", "task_branch"]);
    await expectLane(ben, "in_progress", ["task_checklist", "task_branch"]);

    // Onto the free area of a lane: its end.
    await card(ada, "task_checklist").dragTo(ada.locator('[data-column="review"] .kanban-col-add'));
    await expectLane(ben, "review", ["task_notes", "task_checklist"]);
    const moves = await requestsTo(server, "PATCH", "/api/tasks/task_checklist");
    expect(moves.map((request) => request.body)).toEqual([
      { status: "in_progress", position: -1 },
      { status: "review", position: 2 },
    ]);
  });

  it("scrolls a long lane while a card is held near its foot, and drops the card on one that was out of view", async () => {
    await ada.evaluate(async () => {
      for (let n = 1; n <= 40; n += 1) {
        await fetch("/api/tasks", {
          method: "POST",
          headers: { "content-type": "application/json" },
          body: JSON.stringify({ title: `Deep ${n}`, status: "blocked" }),
        });
      }
    });
    await openLive(ada, "/board");
    const idOf = (title: string) =>
      ada.locator('[data-column="blocked"] .kcard', { hasText: new RegExp(`^${title}$`) }).getAttribute("data-task-id");
    const dragged = await idOf("Deep 1");
    const lane = ada.locator('[data-column="blocked"] .kanban-col-body');
    const view = (await lane.boundingBox())!;
    expect(await ada.locator('[data-column="blocked"] .kcard', { hasText: /^Deep 36$/ }).count()).toBe(0);

    const from = (await card(ada, dragged!).boundingBox())!;
    await ada.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await ada.mouse.down();
    const target = ada.locator('[data-column="blocked"] .kcard', { hasText: /^Deep 36$/ });
    const middle = { x: view.x + view.width / 2, y: view.y + view.height / 2 };
    const inView = async () => {
      const box = (await target.count()) > 0 ? await target.boundingBox() : null;
      return box !== null && box.y > view.y + 60 && box.y + box.height < view.y + view.height - 60;
    };
    // Where the card stands against the lane's view, read with the lane still: off its edges the
    // lane stops scrolling, so a busy machine cannot carry it past the card between look and drop.
    const standing = async (): Promise<"above" | "in view" | "below"> => {
      await ada.mouse.move(middle.x, middle.y);
      await laneAtRest(lane);
      if (await inView()) return "in view";
      const box = (await target.count()) > 0 ? await target.boundingBox() : null;
      if (box !== null) return box.y < middle.y ? "above" : "below";
      const drawn = (await lane.locator(".kc-title").allTextContents()).map((text) => Number(/^Deep (\d+)$/.exec(text)?.[1] ?? 0));
      return Math.max(...drawn) < 36 ? "below" : "above";
    };
    for (let turn = 0, where = await standing(); turn < 10 && where !== "in view"; turn += 1, where = await standing()) {
      // Held at the foot (or, once past the card, at the head), the lane scrolls towards it.
      const [edge, inward] = where === "below" ? [view.y + view.height - 4, -1] : [view.y + 4, 1];
      for (let step = 0; step < 600 && !(await inView()); step += 1) await ada.mouse.move(middle.x, edge + inward * (step % 2));
    }
    expect(await standing()).toBe("in view");
    const onto = (await target.boundingBox())!;
    await ada.mouse.move(onto.x + onto.width / 2, onto.y + onto.height / 2);
    await ada.mouse.up();

    await expect
      .poll(async () => (await requestsTo(server, "PATCH", `/api/tasks/${String(dragged)}`)).map((request) => request.body))
      .toEqual([{ status: "blocked", position: 35.5 }]);
  });

  it("adds a task in place, arriving live for everyone", async () => {
    await bothLive("/board");
    const backlog = () => ben.locator('[data-column="backlog"] .kc-title').allTextContents();
    // The lane as it stands once the board has drawn its cards, not before they came.
    await ben.locator(".kcard[data-task-id]").first().waitFor();
    const before = await backlog();
    await ada.locator('[data-column="backlog"] [title="Add task"]').click();
    await ada.getByPlaceholder("Task title…").fill("Record the demo video");
    await ada.keyboard.press("Enter");
    await expect.poll(backlog).toEqual([...before, "Record the demo video"]);
  });
});

describe("the task modal", () => {
  it("opens by its address and edits fields, subtasks, links, labels and assignees, live", async () => {
    await bothLive("/board?task=task_notes");
    const title = ada.getByLabel("Title");
    await expect.poll(() => title.inputValue()).toBe("Draft the beta release notes");

    await title.fill("Draft the public beta release notes");
    await title.press("Enter");
    await expect.poll(() => ben.getByLabel("Title").inputValue()).toBe("Draft the public beta release notes");

    await ada.getByLabel("Description").fill("Everything that changed since the alpha.");
    await ada.getByLabel("Title").click();
    await expect.poll(() => ben.getByLabel("Description").inputValue()).toBe("Everything that changed since the alpha.");

    await ada.getByPlaceholder("+ subtask").fill("List the fixes");
    await ada.getByPlaceholder("+ subtask").press("Enter");
    await ben.getByText("List the fixes").waitFor();

    await ada.getByPlaceholder("task_id to link").fill("task_branch");
    await ada.getByRole("button", { name: "Link", exact: true }).click();
    await ben.locator(".tm-link-title", { hasText: "Cut the beta branch" }).waitFor();

    await ada.getByPlaceholder("+ label").fill("docs");
    await ada.getByPlaceholder("+ label").press("Enter");
    await ben.locator(".tm-rail .kc-label", { hasText: "docs" }).waitFor();

    await ada.getByLabel("Add assignee").click();
    await ada.getByPlaceholder("Filter…").fill("ben");
    await ada.locator(".tm-popover-item", { hasText: "Ben Okafor" }).click();
    await ben.locator(".tm-chip-label", { hasText: "ben" }).waitFor();

    await ada.getByLabel("Due date").fill("2027-03-03");
    await expect.poll(() => ben.getByLabel("Due date").inputValue()).toBe("2027-03-03");

    await ada.getByRole("button", { name: "Status" }).click();
    await ada.getByRole("option", { name: "In progress" }).click();
    await ben.locator(".tm-rail-status", { hasText: "In progress" }).waitFor();
  });

  it("takes a comment with a mention and a deliverable, live", async () => {
    await bothLive("/board?task=task_notes");
    await ada.getByText("Add a comment…").click();
    const box = ada.getByLabel("Comment");
    await box.pressSequentially("Please review @be");
    await ada.locator(".mention-item", { hasText: "@ben" }).waitFor();
    await box.press("Enter");
    await box.pressSequentially("by Friday");
    expect(await box.inputValue()).toBe("Please review @ben by Friday");
    await box.press("Control+Enter");
    await ben.locator(".tm-comment-msg", { hasText: "by Friday" }).waitFor();
    const posted = await requestsTo(server, "POST", "/api/tasks/task_notes/comments");
    expect(posted.map((request) => request.body)).toEqual([{ bodyMd: "Please review @ben by Friday", mentions: ["m_ben"] }]);

    await ada.getByLabel("Upload deliverables").setInputFiles({
      name: "release-notes.md",
      mimeType: "text/markdown",
      buffer: Buffer.from("# Beta\n\nEverything new.\n"),
    });
    await ada.locator(".tm-deliverable", { hasText: "release-notes.md" }).waitFor();
    await ben.locator(".tm-deliverable", { hasText: "release-notes.md" }).waitFor();
    await ada.locator(".tm-activity-row").first().waitFor();
    await shot(ada, "modal");
  });

  it("saves a due date typed key by key once, as the day typed", async () => {
    await openLive(ada, "/board?task=task_notes");
    const due = ada.getByLabel("Due date");
    // The segments come in the order of the browser's locale; the year's digits, each a whole
    // date of its own (0002, 0020, 0202), come last.
    const keys = await ada.evaluate(() =>
      new Intl.DateTimeFormat(navigator.language, { year: "numeric", month: "2-digit", day: "2-digit" })
        .formatToParts(new Date(2027, 2, 15))
        .filter((part) => part.type === "month" || part.type === "day" || part.type === "year")
        .map((part) => part.value)
        .join(""),
    );
    await due.focus();
    await ada.keyboard.type(keys);
    // Tab goes from the year to the input's own calendar button, and then out of the input.
    const inField = () => due.evaluate((input) => input === document.activeElement);
    for (let presses = 0; presses < 3 && (await inField()); presses += 1) await ada.keyboard.press("Tab");
    expect(await inField()).toBe(false);

    const stored = async () => {
      const reply = await ada.request.get(`${server.origin}/api/tasks/task_notes`);
      return ((await reply.json()) as { task: { dueAt: string | null } }).task.dueAt;
    };
    await expect.poll(stored).toBe("2027-03-15T00:00:00.000Z");
    expect(await due.inputValue()).toBe("2027-03-15");
    const sent = await requestsTo(server, "PATCH", "/api/tasks/task_notes");
    expect(sent.map((request) => request.body)).toEqual([{ dueAt: "2027-03-15T00:00:00.000Z" }]);
  });

  it("closes back to the board and shows the changes on the card", async () => {
    await openLive(ada, "/board?task=task_notes");
    const title = ada.getByLabel("Title");
    await expect.poll(() => title.inputValue()).not.toBe("");
    await title.fill("Draft the public beta release notes");
    await title.press("Enter");
    await ada.getByLabel("Due date").fill("2027-03-03");
    await ada.getByRole("button", { name: "Close" }).click();
    await expect.poll(() => new URL(ada.url()).search).toBe("");
    const notes = card(ada, "task_notes");
    await expect.poll(() => notes.locator(".kc-title").textContent()).toBe("Draft the public beta release notes");
    await expect.poll(() => notes.locator(".kc-due").textContent()).toBe("Mar 3");
    await shot(ada, "board-after");
    await ada.setViewportSize({ width: 390, height: 780 });
    // The frame slides its drawer out when the window narrows; shoot once it has settled.
    await transitionsDone(ada);
    await shot(ada, "board-narrow");
    await ada.setViewportSize({ width: 1440, height: 900 });
  });
});

describe("label changes made quickly", () => {
  it("keeps both of two removals pressed while the first one saves", async () => {
    const created = await ada.request.post(`${server.origin}/api/tasks`, { data: { title: "Label the release" } });
    const { task } = (await created.json()) as { task: { id: string } };
    const labelsPath = `/api/tasks/${task.id}/labels`;
    await ada.request.put(`${server.origin}${labelsPath}`, { data: { labels: ["docs", "beta", "ops"] } });
    await openLive(ada, `/board?task=${task.id}`);
    const chips = ada.locator(".tm-rail .kc-label");
    await ada.getByLabel("Remove label ops").waitFor();
    expect(await chips.allTextContents()).toEqual(["docs", "beta", "ops"]);

    // The first removal's request is held at the browser until the second has been pressed.
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    let arrived!: () => void;
    const firstArrived = new Promise<void>((resolve) => (arrived = resolve));
    await ada.route(
      `**${labelsPath}`,
      async (route) => {
        arrived();
        await released;
        await route.continue();
      },
      { times: 1 },
    );
    await ada.getByLabel("Remove label docs").click();
    await firstArrived;
    await ada.getByLabel("Remove label beta").click();
    release();

    const sent = async () => (await requestsTo(server, "PUT", labelsPath)).map((request) => request.body);
    await expect.poll(sent, { timeout: 10_000 }).toHaveLength(3);
    expect(await sent()).toEqual([{ labels: ["docs", "beta", "ops"] }, { labels: ["beta", "ops"] }, { labels: ["ops"] }]);
    await expect.poll(() => chips.allTextContents(), { timeout: 10_000 }).toEqual(["ops"]);
    const stored = await ada.request.get(`${server.origin}/api/tasks/${task.id}`);
    expect(((await stored.json()) as { task: { labels: string[] } }).task.labels).toEqual(["ops"]);
    await ada.getByRole("button", { name: "Close" }).click();
  });
});

describe("goals", () => {
  it("creates a goal and plans it into tasks, live", async () => {
    await server.control("POST", "/planning", { autoPlan: "manual" });
    await bothLive("/goals");
    await ada.getByText("Ship the public beta").waitFor();

    await ada.getByRole("button", { name: "New goal" }).click();
    await ada.getByLabel("Goal title").fill("Launch video");
    await ada.getByLabel("Goal detail").fill("Two minutes, for the landing page.");
    await ada.getByLabel("Parent").selectOption({ label: "◇ Project: Ship the public beta" });
    await ada.getByRole("button", { name: "Create goal" }).click();
    const goal = (page: Page) => page.locator(".goal-card", { hasText: "Launch video" });
    await goal(ben).waitFor();
    expect(await goal(ben).locator(".goal-meta").textContent()).toBe("in project “Ship the public beta” · Open");

    await goal(ada).getByRole("button", { name: "Plan" }).click();
    await ada.getByText("Planned “Launch video” → 3 tasks, 1 started.").waitFor();
    await goal(ada).locator(".goal-task", { hasText: "Scope: Launch video" }).waitFor();
    await expect.poll(() => goal(ben).locator(".goal-meta").textContent()).toContain("0/3 tasks done");
    await shot(ada, "goals");

    await goal(ada).locator(".goal-task", { hasText: "Scope: Launch video" }).click();
    await expect.poll(() => new URL(ada.url()).pathname).toBe("/board");
    await ada.locator(".task-modal").waitFor();
  });

  it("reports a plan failure the server was told to produce", async () => {
    await server.control("POST", "/planning", { autoPlan: "manual", failNext: "no_roster" });
    await openLive(ada, "/goals");
    await ada.getByRole("button", { name: "New goal" }).click();
    await ada.getByLabel("Goal title").fill("Press kit");
    await ada.getByLabel("Goal title").press("Enter");
    const goal = ada.locator(".goal-card", { hasText: "Press kit" });
    await goal.getByRole("button", { name: "Plan" }).click();
    await ada.getByText("No teammates to route work to. Add agents first.").waitFor();
    await goal.getByRole("button", { name: "Retry" }).waitFor();
    expect(await goal.locator(".goal-failed").textContent()).toBe(" · couldn't plan (no_roster)");
  });
});
