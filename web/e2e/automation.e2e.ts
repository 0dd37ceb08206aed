import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { closeOpened, launchBrowser, newPage, screenshotPath, startDevserver, transitionsDone, type Devserver } from "./harness.ts";

const PASSWORD = "demo-password";

let browser: Browser;
let server: Devserver;
let ada: Page;

const shot = (page: Page, name: string) => page.screenshot({ path: screenshotPath("automation", name), fullPage: true });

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

async function openTab(page: Page, tab: string): Promise<void> {
  await page.goto(`${server.origin}/automation`);
  await page.getByRole("heading", { name: "Automation" }).waitFor();
  await page.getByRole("group", { name: "Automation sections" }).getByRole("button", { name: tab }).click();
}

beforeAll(async () => {
  browser = await launchBrowser();
  server = await startDevserver();
  ada = await signedIn("ada@example.com");
});

afterAll(() => closeOpened(browser, server));

describe("the automation page", () => {
  it("creates a workflow, runs it through approval and its timer, and issues an endpoint once", async () => {
    await openTab(ada, "Workflows");
    await ada.getByText("No workflows yet. Start with the signed webhook template.").waitFor();
    await ada.getByRole("button", { name: "New workflow" }).click();
    await ada.getByLabel("Workflow definition (advanced)").fill("{");
    await ada.getByRole("button", { name: "Create workflow" }).click();
    await expect.poll(() => ada.getByRole("alert").textContent()).toBe("Definition must be valid JSON.");
    await ada.getByRole("button", { name: "Approval + wait" }).click();
    await shot(ada, "workflow-form");
    await ada.getByRole("button", { name: "Create workflow" }).click();

    const card = ada.getByTestId("workflow-card");
    await card.getByText("Webhook approval flow").waitFor();
    await card.getByRole("button", { name: "Run" }).click();
    const run = card.getByTestId("workflow-run").first();
    await run.getByRole("button", { name: "Approve" }).waitFor();
    await expect.poll(() => run.locator("td").nth(1).textContent()).toBe("waiting");
    await run.getByRole("button", { name: "Approve" }).click();
    // The run waits two seconds on its timer, then the list's poll shows it completed.
    await expect.poll(() => run.locator("td").nth(1).textContent()).toBe("completed");
    expect(await run.locator("td").nth(2).textContent()).toBe("done");

    await card.getByRole("button", { name: "New endpoint" }).click();
    const banner = ada.locator(".secret-banner");
    await banner.getByText("Copy this signing secret now").waitFor();
    await card.locator(".wf-endpoint").waitFor();
    await shot(ada, "workflows");
    const stored = await ada.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }));
    const secret = (await banner.locator(".secret-row-value").nth(1).textContent()) ?? "";
    expect(secret.length).toBeGreaterThan(20);
    expect(stored).not.toContain(secret);
    await banner.getByRole("button", { name: "I saved it" }).click();
    await expect.poll(() => banner.count()).toBe(0);
  });

  it("adds an OAuth connector, connects it through the consent and grants it to an agent", async () => {
    await openTab(ada, "Connectors");
    await ada.getByText("No connectors installed.").waitFor();
    await ada.getByRole("button", { name: "Add connector" }).click();
    await ada.getByLabel("Name").fill("CRM");
    await ada.getByLabel("Base URL").fill("https://crm.example/api");
    await ada.getByLabel("Authentication").selectOption("oauth2");
    await ada.getByLabel("OAuth client secret").fill("client-secret");
    await ada.getByRole("button", { name: "Save connector" }).click();
    const card = ada.getByTestId("connector-card");
    await card.getByRole("heading", { name: "CRM" }).waitFor();
    await card.getByRole("button", { name: "Check" }).click();
    await card.getByText("OAuth connection required").waitFor();

    // The local consent page answers at once and sends the browser back to the page.
    await card.getByRole("button", { name: "Connect OAuth" }).click();
    await ada.waitForURL(`${server.origin}/automation`);
    await ada.getByRole("group", { name: "Automation sections" }).getByRole("button", { name: "Connectors" }).click();
    await expect.poll(() => card.locator(".status-word").textContent()).toBe("healthy");
    await card.getByRole("button", { name: "Grant" }).click();
    await expect.poll(() => card.locator(".conn-grants").textContent()).toBe("Granted to: @scout");
    await shot(ada, "connectors");
  });

  it("changes a tier's model route", async () => {
    await openTab(ada, "Models & usage");
    const frontier = ada.getByTestId("route-frontier");
    await frontier.waitFor();
    await ada.getByLabel("frontier provider").fill("openai");
    await ada.getByLabel("frontier model").fill("o3");
    await ada.getByLabel("frontier Input $/M").fill("2");
    await frontier.getByRole("button", { name: "Save" }).click();
    await expect
      .poll(async () => (await ada.reload(), await openTab(ada, "Models & usage"), ada.getByLabel("frontier model").inputValue()))
      .toBe("o3");
    await ada.getByText("30-day spend").waitFor();
    await shot(ada, "models");
    await ada.setViewportSize({ width: 760, height: 900 });
    await transitionsDone(ada);
    await shot(ada, "models-narrow");
    await ada.setViewportSize({ width: 1440, height: 900 });
  });
});

describe("the platform page", () => {
  async function openPlatformTab(page: Page, tab: string): Promise<void> {
    await page.goto(`${server.origin}/platform`);
    await page.getByRole("heading", { name: "Platform" }).waitFor();
    await page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: tab }).click();
  }

  it("records a decision and corrects it, keeping the superseded record", async () => {
    await openPlatformTab(ada, "Decisions");
    await ada.getByRole("button", { name: "Record decision" }).click();
    await ada.getByLabel("Decision type").selectOption("policy");
    await ada.getByLabel("Decision title").fill("Release day");
    await ada.getByLabel("Decision", { exact: true }).fill("Ship on Tuesdays");
    await ada.getByLabel("Alternatives").fill("Mondays\n\n Fridays ");
    await ada.getByRole("button", { name: "Save memory" }).click();
    const cards = ada.getByTestId("decision-card");
    await cards.getByText("Alternatives: Mondays · Fridays").waitFor();
    await cards.getByRole("button", { name: "Correct with provenance" }).click();
    await ada.getByLabel("Decision", { exact: true }).fill("Ship on Wednesdays");
    await ada.getByRole("button", { name: "Save correction" }).click();
    await expect.poll(() => cards.count()).toBe(2);
    expect(await cards.nth(1).getAttribute("class")).toContain("superseded");
    await shot(ada, "decisions");
  });

  it("creates a PR room on a channel and syncs it", async () => {
    // A connector of its own to reach the provider through.
    const created = await ada.evaluate(async () => {
      const reply = await fetch("/api/connectors", {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ name: "Git host", kind: "http", baseUrl: "https://git.example/api", authType: "none" }),
      });
      return reply.status;
    });
    expect(created).toBe(201);
    await openPlatformTab(ada, "PR rooms");
    await ada.getByLabel("Repository").fill("acme/app");
    await ada.getByLabel("PR number").fill("42");
    await ada.getByLabel("PR channel").selectOption({ label: "#general" });
    await ada.getByLabel("Git connector").selectOption({ label: "Git host" });
    await ada.getByRole("button", { name: "Create PR room" }).click();
    const room = ada.getByTestId("pr-room");
    await room.getByText("protection unknown", { exact: false }).waitFor();
    await room.getByRole("button", { name: "Sync" }).click();
    await room.getByText("feature → main").waitFor();
    expect(await room.locator(".pr-counts").textContent()).toBe("2 files · 1 checks · 1 reviews · protected");
    expect(await room.getByRole("link", { name: "Open provider PR" }).getAttribute("href")).toBe("https://github.com/acme/app/pull/42");
    await shot(ada, "pr-rooms");
  });
});
