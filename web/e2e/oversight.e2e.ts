import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { closeOpened, launchBrowser, newPage, requestsTo, startDevserver, type Devserver } from "./harness.ts";

const SHOTS = resolve(__dirname, "../../build/screenshots/oversight");
const PASSWORD = "demo-password";

let browser: Browser;
let server: Devserver;
let ada: Page;

async function signedIn(email: string, width = 1280): Promise<Page> {
  const page = await newPage(browser);
  await page.setViewportSize({ width, height: 860 });
  await page.goto(`${server.origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
  return page;
}

/** Moves inside the running page, as its own links do. */
async function goInApp(page: Page, path: string): Promise<void> {
  await page.evaluate((to) => {
    history.pushState(null, "", to);
    dispatchEvent(new PopStateEvent("popstate"));
  }, path);
}

const shot = (page: Page, name: string) => page.screenshot({ path: resolve(SHOTS, `${name}.png`) });
const approval = (page: Page, id: string) => page.locator(`[data-approval-id="${id}"]`);

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await launchBrowser();
  server = await startDevserver();
  ada = await signedIn("ada@example.com");
});

afterAll(() => closeOpened(browser, server));

describe("approvals", () => {
  it("approves a credential request with a note and a secret, and reports an expired one", async () => {
    await goInApp(ada, "/approvals");
    const token = approval(ada, "appr_quill_token");
    await token.waitFor();
    await expect.poll(() => ada.getByTestId("approvals-meta").textContent()).toBe("3 pending");
    await expect.poll(() => approval(ada, "appr_scout_expired").textContent()).toContain("expired — awaiting sweep");
    await shot(ada, "approvals");

    await token.getByLabel("Note to the agent").fill("Release branch only, please.");
    await token.getByText("Attach secret (env var) on approve…").click();
    await token.getByLabel("Secret name").fill("github-token");
    await token.getByLabel("Secret value").fill("ghp_e2e");
    await shot(ada, "approvals-secret");
    await token.getByRole("button", { name: "Approve" }).click();
    await token.waitFor({ state: "detached" });
    const [decision] = await requestsTo(server, "POST", "/api/approvals/appr_quill_token");
    expect(decision?.status).toBe(200);
    expect(decision?.body).toMatchObject({ decision: "approve", note: "Release branch only, please." });

    const expired = approval(ada, "appr_scout_expired");
    await expired.getByLabel("Note to the agent").fill("Too late for this week.");
    await expired.getByRole("button", { name: "Deny" }).click();
    await expect.poll(() => ada.getByRole("alert").textContent()).toBe("approval_expired");
    expect(await expired.getByLabel("Note to the agent").inputValue()).toBe("Too late for this week.");
    await shot(ada, "approvals-expired-error");
  });
});

describe("the agent page", () => {
  it("inspects an agent and changes its policy and budget, keeping what was typed when a save fails", async () => {
    await goInApp(ada, "/agents/ag_scout");
    await ada.getByRole("heading", { name: "Scout" }).waitFor();
    await expect.poll(() => ada.getByTestId("recent-run").count()).toBeGreaterThanOrEqual(8);
    await shot(ada, "agent-page");

    const policy = ada.getByTestId("agent-policy");
    await policy.getByLabel("No limit").uncheck();
    await policy.getByLabel("Bot messages in a row before pausing").fill("40");
    await expect.poll(() => policy.getByTestId("policy-changes").textContent()).toContain("no limit → 40 bot messages");
    await shot(ada, "agent-policy-change");

    await server.control("POST", "/faults", {
      path: "/api/agents/ag_scout",
      method: "PATCH",
      status: 503,
      error: "settings_unavailable",
      times: 1,
    });
    await policy.getByRole("button", { name: "Save" }).click();
    await expect.poll(() => policy.getByRole("alert").textContent()).toBe("settings_unavailable");
    expect(await policy.getByLabel("Bot messages in a row before pausing").inputValue()).toBe("40");
    await policy.getByRole("button", { name: "Save" }).click();
    await expect.poll(() => policy.getByTestId("policy-changes").count()).toBe(0);
    const saved = await requestsTo(server, "PATCH", "/api/agents/ag_scout");
    expect(saved.at(-1)?.body).toEqual({ config: { chainPauseAt: 40 } });

    const budget = ada.getByTestId("agent-budget");
    await budget.getByLabel("Monthly budget in dollars").fill("42.5");
    await budget.getByRole("button", { name: "Save" }).click();
    await expect
      .poll(async () => (await requestsTo(server, "PATCH", "/api/agents/ag_scout")).at(-1)?.body)
      .toEqual({
        budgetUsdMonth: 42.5,
      });
    await expect.poll(() => budget.getByRole("button", { name: "Save" }).isDisabled()).toBe(true);
    await shot(ada, "agent-saved");
  });
});

describe("analytics", () => {
  it("reads the report for two periods", async () => {
    await goInApp(ada, "/analytics");
    await ada.getByRole("img", { name: "Daily task completions, stacked by agent" }).waitFor();
    await expect.poll(() => ada.getByTestId("ana-col").count()).toBe(30);
    const monthDone = Number(await ada.getByTestId("stat-card").first().locator(".ana-card-value").textContent());
    await shot(ada, "analytics-30d");
    await ada.getByRole("button", { name: "7d" }).click();
    await expect.poll(() => ada.getByTestId("ana-col").count()).toBe(7);
    const weekDone = Number(await ada.getByTestId("stat-card").first().locator(".ana-card-value").textContent());
    expect(weekDone).toBeLessThan(monthDone);
    expect((await requestsTo(server, "GET", "/api/analytics")).length).toBeGreaterThanOrEqual(2);
    await shot(ada, "analytics-7d");
    await ada.emulateMedia({ colorScheme: "dark" });
    await ada.getByRole("button", { name: "90d" }).click();
    await expect.poll(() => ada.getByTestId("ana-col").count()).toBe(90);
    await shot(ada, "analytics-90d-dark");
    await ada.emulateMedia({ colorScheme: "light" });
  });
});

describe("files and skills", () => {
  it("browses files, filters them and opens one in the viewer", async () => {
    await goInApp(ada, "/files");
    const entries = ada.getByTestId("file-entry");
    await entries.first().waitFor();
    const all = await entries.count();
    await shot(ada, "files");
    await ada.getByLabel("Filter files").fill("zzz-no-such-file");
    await ada.getByText("No files yet. Drag-attach one in any message.").waitFor();
    await ada.getByLabel("Filter files").fill("");
    await expect.poll(() => entries.count()).toBe(all);
    await entries.first().getByRole("button", { name: "Preview" }).click();
    await ada.locator(".fv").waitFor();
    await shot(ada, "files-viewer");
    await ada.keyboard.press("Escape");
  });

  it("creates and edits a skill, and asks before a new one replaces it", async () => {
    const installed = await ada.evaluate(async () => {
      const reply = await fetch("/api/agents/install-hermes", {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ name: "Herald", handle: "herald", provider: "anthropic", apiKey: "sk-ant-e2e", heartbeatIntervalSec: 180 }),
      });
      return reply.status;
    });
    expect(installed).toBe(201);
    // A fresh load, so the agent list includes the agent installed behind the page's back.
    await ada.goto(`${server.origin}/skills`);
    const block = ada.getByTestId("agent-skills");
    await block.waitFor();
    await block.getByRole("button", { name: "Re-equip" }).click();
    await block.getByText("Equipped.").waitFor();
    await block.locator('[data-skill="quenderlyn"] .skill-md').waitFor();

    await block.getByRole("button", { name: "Add skill" }).click();
    await block.getByLabel("Skill name").fill("Release Notes!");
    expect(await block.getByLabel("Skill name").inputValue()).toBe("releasenotes");
    await shot(ada, "skills-new");
    await block.getByRole("button", { name: "Create" }).click();
    const card = block.locator('[data-skill="releasenotes"]');
    await card.waitFor();

    await card.getByRole("button", { name: /releasenotes/ }).click();
    await card.getByRole("button", { name: "Edit" }).click();
    await card.getByLabel("Skill markdown").fill("---\nname: releasenotes\ndescription: Write the weekly notes.\n---\n# Release notes\n");
    await card.getByRole("button", { name: "Save" }).click();
    await card.locator(".skill-md").filter({ hasText: "# Release notes" }).waitFor();
    await card.locator(".skill-summary").filter({ hasText: "Write the weekly notes." }).waitFor();

    await block.getByRole("button", { name: "Add skill" }).click();
    await block.getByLabel("Skill name").fill("releasenotes");
    const question = new Promise<string>((resolve) =>
      ada.once("dialog", (dialog) => {
        resolve(dialog.message());
        void dialog.dismiss();
      }),
    );
    await block.getByRole("button", { name: "Create" }).click();
    expect(await question).toBe('A skill named "releasenotes" already exists for this agent. Replace it with this one?');
    await block.getByTestId("skill-editor").waitFor();
    const puts = await requestsTo(server, "PUT", `/api/agents/${String(await block.getAttribute("data-agent-id"))}/skills/releasenotes`);
    expect(puts).toHaveLength(2);
    await shot(ada, "skills");
    await block.getByTestId("skill-editor").getByRole("button", { name: "Cancel" }).click();
  });
});

describe("needs you", () => {
  it("shows the inbox and clears an approval item from it", async () => {
    await goInApp(ada, "/needs-you");
    const item = ada.locator('[data-item-id="ny_appr_scout_web"]');
    await item.waitFor();
    await expect.poll(() => ada.getByTestId("needs-you-meta").textContent()).toContain("1 critical");
    await shot(ada, "needs-you");
    ada.once("dialog", (dialog) => {
      expect(dialog.message()).toBe("Approve with an optional note:");
      void dialog.accept("Go ahead.");
    });
    await item.getByRole("button", { name: "approve" }).click();
    await item.waitFor({ state: "detached" });
    const [decision] = await requestsTo(server, "POST", "/api/approvals/appr_scout_web");
    expect(decision?.body).toEqual({ decision: "approve", note: "Go ahead." });
  });

  it("reads well in a narrow window and in the dark theme", async () => {
    const narrow = await signedIn("ben@example.com", 420);
    await narrow.emulateMedia({ colorScheme: "dark" });
    await goInApp(narrow, "/needs-you");
    await narrow.locator('[data-testid="needs-you-item"]').first().waitFor();
    await shot(narrow, "needs-you-narrow-dark");
    await goInApp(narrow, "/approvals");
    await narrow.locator('[data-testid="approval"]').first().waitFor();
    await shot(narrow, "approvals-narrow-dark");
    await narrow.close();
  });
});
