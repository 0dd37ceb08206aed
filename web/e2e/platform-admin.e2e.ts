import { readFile } from "node:fs/promises";
import type { Browser, Dialog, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import {
  clearRequests,
  closeOpened,
  launchBrowser,
  newPage,
  requestsTo,
  screenshotPath,
  startDevserver,
  transitionsDone,
  type Devserver,
  type LoggedRequest,
} from "./harness.ts";

const PASSWORD = "demo-password";
const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 760, height: 900 };

let browser: Browser;
let server: Devserver;
let ada: Page;

const shot = (page: Page, name: string) => page.screenshot({ path: screenshotPath("platform", name), fullPage: true });

async function signedIn(email: string): Promise<Page> {
  const page = await newPage(browser);
  await page.setViewportSize(WIDE);
  await page.goto(`${server.origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
  return page;
}

async function openTab(page: Page, tab: string): Promise<void> {
  await page.goto(`${server.origin}/platform`);
  await page.getByRole("heading", { name: "Platform" }).waitFor();
  await switchTab(page, tab);
}

const switchTab = (page: Page, tab: string) =>
  page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: tab }).click();

/** Answers the page's next browser dialog (a confirmation, prompt or alert) and tells what it asked. */
function answerNext(page: Page, answer: (dialog: Dialog) => Promise<void>): Promise<string> {
  return new Promise((resolve) => {
    page.once("dialog", (dialog) => {
      resolve(dialog.message());
      void answer(dialog);
    });
  });
}

/** The same screen in the dark theme and in a narrow window, for a person to look at. */
async function themedShots(page: Page, name: string): Promise<void> {
  await shot(page, name);
  await page.evaluate(() => (document.documentElement.dataset["theme"] = "dark"));
  // Colours ease into the new theme.
  await transitionsDone(page);
  await shot(page, `${name}-dark`);
  await page.evaluate(() => (document.documentElement.dataset["theme"] = "light"));
  await page.setViewportSize(NARROW);
  await transitionsDone(page);
  await shot(page, `${name}-narrow`);
  await page.setViewportSize(WIDE);
}

beforeAll(async () => {
  browser = await launchBrowser();
  server = await startDevserver();
  ada = await signedIn("ada@example.com");
});

afterAll(() => closeOpened(browser, server));
// Each case reads only the requests it made.
beforeEach(() => clearRequests(server));

describe("the platform page's administration tabs", () => {
  it("creates an app preview, opens it, and publishes it after review", async () => {
    await openTab(ada, "Apps");
    await ada.getByText("No app previews yet.").waitFor();
    await ada.getByLabel("App task").selectOption({ label: "Compare competitor pricing" });
    await ada.getByLabel("HTML artifact").selectOption({ label: "pricing-table.html" });
    await ada.getByLabel("App name").fill("Pricing table");
    await ada.getByRole("button", { name: "Create preview" }).click();
    const card = ada.getByTestId("app-card");
    await card.getByText("deploy.created — pricing-table.html v1").waitFor();
    expect(await ada.getByLabel("App name").inputValue()).toBe("");

    const [preview] = await Promise.all([ada.context().waitForEvent("page"), card.getByRole("link", { name: "Preview" }).click()]);
    await preview.getByRole("heading", { name: "Competitor pricing" }).waitFor();
    expect(preview.url()).toMatch(new RegExp(`^${server.origin}/api/app-previews/`));
    await preview.close();

    await card.getByRole("button", { name: "Request publish" }).click();
    await card.getByRole("button", { name: "Approve" }).click();
    await card.getByRole("link", { name: "Public app" }).waitFor();
    expect(await card.locator(".tag").textContent()).toBe("published");
    await themedShots(ada, "apps");
  });

  it("edits a stage's rules, and the board shows the stage as saved", async () => {
    await openTab(ada, "Board stages");
    const review = ada.getByTestId("stage-card").filter({ hasText: "Check the deliverable" });
    await review.getByText("agent: Quill").waitFor();
    await review.getByRole("button", { name: "Configure" }).click();
    const dialog = ada.getByRole("dialog", { name: "Configure review" });
    await dialog.getByLabel("Stage title").fill("Peer review");
    await dialog.getByRole("group", { name: "Entry rules" }).getByLabel("Require Assignee").check();
    await dialog.getByRole("group", { name: "Exit rules" }).getByLabel("Require Artifact").uncheck();
    await dialog.getByLabel("Next stage").selectOption({ label: "Terminal" });
    await shot(ada, "stage-dialog");
    await dialog.getByRole("button", { name: "Save stage" }).click();
    await review.getByRole("heading", { name: "Peer review" }).waitFor();
    await review.getByText("next: terminal").waitFor();
    const [saved] = await requestsTo(server, "PUT", "/api/board-stages/review");
    expect(saved?.body).toMatchObject({
      title: "Peer review",
      entryRules: { requireAssignee: true },
      exitRules: { requireArtifact: false, requireVerification: true },
      nextStage: null,
    });
    await themedShots(ada, "stages");

    await ada.goto(`${server.origin}/board`);
    await ada.locator(".kanban").getByText("Peer review").waitFor();
  });

  it("exports the team as a blueprint and instantiates it after confirming", async () => {
    await openTab(ada, "Blueprints");
    await ada.getByTestId("blueprint-card").getByText("Research pod").waitFor();
    await ada.getByLabel("Blueprint name").fill("Demo team");
    await ada.getByLabel("Blueprint description").fill("Everyone on the beta");
    await ada.getByRole("button", { name: "Export current team" }).click();
    const exported = ada.getByTestId("blueprint-card").filter({ hasText: "Demo team" });
    await exported.getByText("2 agents").waitFor();

    const question = answerNext(ada, (dialog) => dialog.dismiss());
    await exported.getByRole("button", { name: "Instantiate" }).click();
    expect(await question).toBe("Instantiate this blueprint in the current workspace?");
    expect(await applyRequests()).toHaveLength(0);

    const asked: string[] = [];
    const consent = (dialog: Dialog) => {
      asked.push(dialog.message());
      void dialog.accept();
    };
    ada.on("dialog", consent);
    await exported.getByRole("button", { name: "Instantiate" }).click();
    await expect.poll(() => asked.length).toBe(2);
    ada.off("dialog", consent);
    expect(asked[1]).toMatch(/^Created 2 agents, \d+ channels, and 0 workflows\.$/);
    expect(await applyRequests()).toHaveLength(1);
    await themedShots(ada, "blueprints");
  });

  it("steers, extends and, after its confirmation, cancels an active run", async () => {
    await openTab(ada, "Run control");
    const scout = ada.getByTestId("active-run").filter({ hasText: "Scout: competitor pricing research" });
    await scout.waitFor();
    const prompt = answerNext(ada, (dialog) => dialog.accept("Only EU vendors"));
    await scout.getByRole("button", { name: "Steer" }).click();
    expect(await prompt).toBe("Steer this active run:");
    await scout.getByRole("button", { name: "+1h" }).click();
    await expect
      .poll(async () => (await requestsTo(server, "POST", "/api/agent-runs/run_scout_pricing/control")).map((r) => r.body))
      .toEqual([
        { action: "steer", text: "Only EU vendors" },
        { action: "extend", seconds: 3600 },
      ]);
    await themedShots(ada, "runs");

    const declined = answerNext(ada, (dialog) => dialog.dismiss());
    await scout.getByRole("button", { name: "Cancel" }).click();
    expect(await declined).toMatch(/^Cancel this active run\?/);
    // A request that is never sent makes no event to wait for: this gives one the time to come.
    await ada.waitForTimeout(300);
    expect(await requestsTo(server, "POST", "/api/agent-runs/run_scout_pricing/control")).toHaveLength(2);

    const accepted = answerNext(ada, (dialog) => dialog.accept());
    await scout.getByRole("button", { name: "Cancel" }).click();
    await accepted;
    await expect.poll(() => scout.count()).toBe(0);
    expect(await ada.getByTestId("active-run").count()).toBe(1);
  });

  it("creates a service account whose key is shown once, and exports the audit log as a file", async () => {
    await openTab(ada, "Access");
    await ada.getByText("You are admin.").waitFor();
    await ada.getByRole("region", { name: "Service accounts" }).getByRole("button", { name: "Create", exact: true }).click();
    const once = ada.locator(".once-token");
    await once.getByText("Copy once:").waitFor();
    const key = (await once.locator("code").textContent()) ?? "";
    expect(key).toMatch(/^tsa_/);
    await ada.getByRole("region", { name: "Service accounts" }).getByText("CI automation").waitFor();
    const stored = await ada.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }));
    expect(stored).not.toContain(key);
    await themedShots(ada, "access");

    // A run control of this case's own, for the export to hold beside the account just made.
    const extended = await ada.evaluate(async () => {
      const reply = await fetch("/api/agent-runs/run_quill_notes/control", {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ action: "extend", seconds: 600 }),
      });
      return reply.status;
    });
    expect(extended).toBe(200);
    const [download] = await Promise.all([ada.waitForEvent("download"), ada.getByRole("button", { name: "Export audit CSV" }).click()]);
    expect(download.suggestedFilename()).toMatch(/^audit-\d{4}-\d{2}-\d{2}\.csv$/);
    const csv = await readFile(await download.path(), "utf8");
    const lines = csv.trimEnd().split("\r\n");
    expect(lines[0]).toBe("time,actor,action,target,detail");
    expect(lines.some((line) => line.includes("@ada,service_account.created,CI automation,workflows.read workflows.run"))).toBe(true);
    expect(lines.some((line) => line.includes("run.extend,agent:run_quill_notes"))).toBe(true);
    expect(csv).not.toContain(key);

    await switchTab(ada, "Run control");
    await switchTab(ada, "Access");
    await ada.getByText("You are admin.").waitFor();
    expect(await once.count()).toBe(0);
  });
});

async function applyRequests(): Promise<LoggedRequest[]> {
  const { requests } = await server.control<{ requests: LoggedRequest[] }>("GET", "/requests");
  return requests.filter((request) => request.method === "POST" && /^\/api\/team-blueprints\/[^/]+\/apply$/.test(request.path));
}
