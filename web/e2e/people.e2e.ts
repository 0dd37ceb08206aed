import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { closeOpened, launchBrowser, newPage, screenshotPath, startDevserver, type Devserver } from "./harness.ts";

const PASSWORD = "demo-password";
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==", "base64");

let browser: Browser;
let server: Devserver;
let ada: Page;
let ben: Page;

async function signedIn(email: string, password = PASSWORD): Promise<Page> {
  const page = await newPage(browser);
  await page.setViewportSize({ width: 1280, height: 860 });
  await page.goto(`${server.origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
  return page;
}

const shot = (page: Page, name: string) => page.screenshot({ path: screenshotPath("people", name), fullPage: true });

beforeAll(async () => {
  browser = await launchBrowser();
  server = await startDevserver();
  ada = await signedIn("ada@example.com");
  ben = await signedIn("ben@example.com");
});

afterAll(() => closeOpened(browser, server));

describe("members and the org chart", () => {
  it("lists people and agents, searches, and opens a profile", async () => {
    await ada.goto(`${server.origin}/members`);
    await ada.getByText("3 people · 2 agents").waitFor();
    await expect.poll(() => ada.getByTestId("member-row").count()).toBe(3);
    await shot(ada, "members");
    await ada.getByPlaceholder("Search people…").fill("CHEN@");
    await expect.poll(() => ada.getByTestId("member-row").count()).toBe(1);
    await ada.getByRole("tab", { name: /Agents/ }).click();
    await ada.getByPlaceholder("Search agents…").fill("");
    await expect.poll(() => ada.getByTestId("agent-row").count()).toBe(2);
    await ada.getByTestId("agent-row").first().getByTitle("Open profile").click();
    const panel = ada.getByTestId("profile-panel");
    await panel.getByText("Reports to").waitFor();
    await expect.poll(() => panel.getByRole("button", { name: "Block" }).count()).toBe(1);
  });

  it("invites someone and shows the link to pass on", async () => {
    await ada.goto(`${server.origin}/members`);
    await ada.getByRole("button", { name: "Invite teammate" }).click();
    await ada.getByLabel("Email").fill("dana@example.com");
    await ada.getByRole("button", { name: "Send invite" }).click();
    await ada.getByText("Invite created, but no email was sent to dana@example.com").waitFor();
    expect(await ada.getByText(/\/invite\//).count()).toBe(1);
    await ada.getByRole("button", { name: "Close" }).first().click();
  });

  it("draws the tree and changes a manager", async () => {
    await ada.goto(`${server.origin}/org`);
    await ada.getByText("5 members · 1 at top").waitFor();
    await shot(ada, "org-chart");
    await ada.getByTestId("org-card").filter({ hasText: "Scout" }).click();
    const panel = ada.getByTestId("profile-panel");
    await panel.getByText("Ben Okafor").waitFor();
    await panel.getByRole("button", { name: "Change manager" }).click();
    const picker = ada.getByRole("dialog", { name: "Manager for Scout" });
    await picker.getByPlaceholder("Filter members…").fill("chen");
    await picker.getByRole("button", { name: /Chen Wei/ }).click();
    await picker.waitFor({ state: "detached" });
    await panel.getByText("Chen Wei").waitFor();
    await shot(ada, "profile-panel");
  });
});

describe("settings", () => {
  it("edits the profile, photo and status", async () => {
    await ben.goto(`${server.origin}/settings`);
    await ben.getByLabel("Name").fill("Ben O.");
    await ben.getByRole("button", { name: "Save profile" }).click();
    await ben.getByText("Saved.").waitFor();
    await ben.getByLabel("Profile photo file").setInputFiles({ name: "me.png", mimeType: "image/png", buffer: PNG });
    await ben.getByRole("button", { name: "Remove photo" }).waitFor();
    await ben.getByRole("button", { name: /Out sick/ }).click();
    await ben.getByRole("button", { name: "Save status" }).click();
    await ben.getByRole("button", { name: "Clear status" }).waitFor();
    await ben.getByRole("button", { name: "Clear status" }).click();
    await ben.getByRole("button", { name: "Clear status" }).waitFor({ state: "detached" });
    await shot(ben, "settings");
  });

  it("refuses a wrong current password, then changes it", async () => {
    await ben.goto(`${server.origin}/settings`);
    const fill = async (current: string) => {
      await ben.getByLabel("Current", { exact: true }).fill(current);
      await ben.getByLabel("New", { exact: true }).fill("better-password");
      await ben.getByLabel("Confirm", { exact: true }).fill("better-password");
      await ben.getByRole("button", { name: "Change password" }).click();
    };
    await fill("not-my-password");
    await ben.getByText("Current password is incorrect.").waitFor();
    await fill(PASSWORD);
    await ben.getByText("Password changed.").waitFor();
    expect(await ben.getByLabel("Current", { exact: true }).inputValue()).toBe("");
  });

  it("switches the theme", async () => {
    await ben.goto(`${server.origin}/settings`);
    await ben.getByRole("group", { name: "Theme" }).getByRole("button", { name: "Dark" }).click();
    await expect.poll(() => ben.evaluate(() => document.documentElement.dataset["theme"])).toBe("dark");
    await ben.reload();
    await expect.poll(() => ben.evaluate(() => document.documentElement.dataset["theme"])).toBe("dark");
    await ben.getByRole("group", { name: "Theme" }).getByRole("button", { name: "Light" }).click();
    await expect.poll(() => ben.evaluate(() => document.documentElement.dataset["theme"])).toBe("light");
  });
});

describe("workspace settings", () => {
  it("lets an admin set the mission and budget; a bad amount is never saved", async () => {
    // An invitation of its own for the list of pending ones.
    const invited = await ada.evaluate(async () => {
      const reply = await fetch("/api/auth/invite", {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ email: "erin@example.com" }),
      });
      return reply.ok;
    });
    expect(invited).toBe(true);
    await ada.goto(`${server.origin}/settings`);
    await ada.getByRole("textbox", { name: "Workspace mission" }).fill("We build a chat workspace.");
    await ada.getByRole("button", { name: "Save mission" }).click();
    await ada.getByText("Saved.").first().waitFor();
    const budget = ada.getByLabel("Monthly agent budget in US dollars");
    await budget.fill("abc");
    await ada.getByRole("button", { name: "Save budget" }).click();
    await ada.getByText("Enter a dollar amount, or leave empty for unlimited.").waitFor();
    await budget.fill("75");
    await ada.getByRole("button", { name: "Save budget" }).click();
    await expect.poll(() => ada.getByRole("button", { name: "Save budget" }).isDisabled()).toBe(true);
    await ada.getByTestId("pending-invite").filter({ hasText: "erin@example.com" }).waitFor();
    await shot(ada, "workspace-settings");
  });

  it("blocks and unblocks from the profile and the settings", async () => {
    await ada.goto(`${server.origin}/members`);
    await ada.getByTestId("member-row").filter({ hasText: "Chen Wei" }).getByTitle("Open profile").click();
    await ada.getByTestId("profile-panel").getByRole("button", { name: "Block" }).click();
    await ada.getByTestId("profile-panel").getByRole("button", { name: "Unblock" }).waitFor();
    await ada.goto(`${server.origin}/settings`);
    const blocked = ada.locator("section", { has: ada.getByRole("heading", { name: "Blocked people" }) });
    await blocked.getByText("Chen Wei").waitFor();
    await blocked.getByRole("button", { name: "Unblock" }).click();
    await blocked.getByText("You haven't blocked anyone in this team.", { exact: false }).waitFor();
  });

  it("resolves a report", async () => {
    await ada.goto(`${server.origin}/reports`);
    const report = ada.getByTestId("report-card").filter({ hasText: "Quill" });
    await report.getByText("No status set").waitFor();
    await report.getByRole("button", { name: "Mark handled" }).click();
    await ada.getByText("Nothing to review.").waitFor();
    await ada.getByRole("tab", { name: "Handled" }).click();
    await ada.getByTestId("report-card").filter({ hasText: "Quill" }).waitFor();
  });

  it("shows a non-admin none of the admin controls", async () => {
    await ben.goto(`${server.origin}/settings`);
    // The settings screen is its own chunk: wait for it before counting what it leaves out.
    await ben.getByPlaceholder("Only workspace admins can edit the mission.").waitFor();
    for (const name of ["Save mission", "Save budget", "Review reports"]) {
      expect(await ben.getByRole("button", { name }).count()).toBe(0);
    }
    expect(await ben.getByRole("heading", { name: "Members & access" }).count()).toBe(0);
    expect(await ben.getByRole("link", { name: "Review reports" }).count()).toBe(0);
    await ben.goto(`${server.origin}/reports`);
    await ben.getByText("Only team admins can review reports.").waitFor();
  });
});
