import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  closeOpened,
  launchBrowser,
  requestsTo,
  screenshotPath,
  startDevserverWith,
  startSourceServer,
  type Devserver,
  type SourceServer,
} from "./harness.ts";

const PASSWORD = "demo-password";
const CHANNELS = [
  { id: "c_general", name: "general" },
  { id: "c_design", name: "design" },
];

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => closeOpened(browser));

async function shoot(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: screenshotPath("signup", name) });
}

describe("agent dialogs", () => {
  let server: Devserver;
  let source: SourceServer;
  beforeAll(async () => {
    server = await startDevserverWith([]);
    source = await startSourceServer(server.origin);
  });
  afterAll(() => closeOpened(source, server));

  /** Ada, signed in on the development server's origin, with one dialog mounted. */
  async function dialogPage(which: "add" | "report"): Promise<Page> {
    const context = await browser.newContext({ viewport: { width: 1100, height: 860 } });
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: source.origin });
    const page = await context.newPage();
    // The first load transforms every source module the page imports: a minute on a busy machine.
    await page.goto(`${source.origin}/login`, { timeout: 90_000 });
    await page.getByLabel("Email").fill("ada@example.com", { timeout: 60_000 });
    await page.getByLabel("Password").fill(PASSWORD);
    await page.getByRole("button", { name: "Sign in" }).click();
    await page.locator(".shell-topbar").waitFor({ timeout: 60_000 });
    // A text, so the test runner does not rewrite the page's own dynamic import.
    await page.evaluate(
      `import("/e2e/mount/agentDialogs.tsx").then((m) => m.mount(${JSON.stringify(which)}, ${JSON.stringify(CHANNELS)}))`,
    );
    return page;
  }

  it("installs a new agent on this server", async () => {
    const page = await dialogPage("add");
    await page.getByRole("heading", { name: "Add an agent" }).waitFor();
    await shoot(page, "agents-chooser");
    await page.getByRole("button", { name: /Install a new agent/ }).click();
    await page.getByRole("heading", { name: "Install a new Hermes agent" }).waitFor();
    await page.getByLabel("Handle").fill("Scribe!");
    await page.getByLabel("API key").fill("sk-ant-0123456789");
    await page.getByRole("button", { name: "#design" }).click();
    await shoot(page, "agents-install");
    await page.getByRole("button", { name: "Install & run" }).click();
    await page.getByRole("heading", { name: "@scribe is installed" }).waitFor();
    await shoot(page, "agents-installed");
    const [install] = await requestsTo(server, "POST", "/api/agents/install-hermes");
    expect(install?.status).toBe(201);
    expect(install?.body).toMatchObject({ handle: "scribe", channelIds: ["c_design"], apiKey: "<redacted>" });
    await page.context().close();
  });

  it("attaches an agent and copies its connection commands", async () => {
    const page = await dialogPage("add");
    await page.getByRole("button", { name: /Attach an existing agent/ }).click();
    await page.getByRole("heading", { name: "Attach an existing agent" }).waitFor();
    await shoot(page, "agents-attach-runtime");
    await page.getByRole("button", { name: /^Hermes/ }).click();
    await page.getByLabel("Handle").fill("remote");
    await page.getByRole("button", { name: "Provision" }).click();
    await page.getByRole("heading", { name: "@remote provisioned" }).waitFor();
    await shoot(page, "agents-attach-token");
    await page.setViewportSize({ width: 390, height: 800 });
    await shoot(page, "agents-attach-token-narrow");

    const token = (await page.locator(".copy-field-text").first().textContent()) ?? "";
    expect(token).toMatch(/^[A-Za-z0-9_-]{43}$/);
    await page.getByRole("button", { name: "Copy Install skill + MCP on the Hermes host (one-liner)" }).click();
    const skill = await page.evaluate(() => navigator.clipboard.readText());
    expect(skill).toMatch(
      new RegExp(`^curl -fsSL '${source.origin}/api/public/attach-install/ag_[A-Za-z0-9_-]+\\?token=${token}' \\| bash$`),
    );
    await page.getByRole("button", { name: "Copy Start the agent runtime" }).click();
    const start = await page.evaluate(() => navigator.clipboard.readText());
    expect(start).toBe(
      `# On the host where Hermes runs:\nhermes gateway setup --platform quenderlyn --token ${token} --wss-url ${source.origin.replace(/^http/, "ws")}/agent-socket`,
    );
    // The install command works against the server with the copied token.
    const scriptPath = /'[^']*(\/api\/public\/attach-install\/[^']+)'/.exec(skill)?.[1] ?? "";
    expect((await fetch(`${server.origin}${scriptPath}`)).status).toBe(200);
    await page.getByRole("button", { name: "Later" }).click();
    const stored = await page.evaluate(() => JSON.stringify(localStorage));
    expect(stored).not.toContain(token);
    await page.context().close();
  });

  it("the org chart's install keeps a nine-character key from being sent", async () => {
    const page = await dialogPage("report");
    await page.getByRole("heading", { name: "Add agent reporting to Ada Lovelace" }).waitFor();
    await page.getByLabel("Name").fill("Ledger");
    await page.getByLabel("Handle").fill("ledger");
    await page.getByLabel("Unified key").fill("123456789");
    expect(await page.getByRole("button", { name: "Install + link" }).isDisabled()).toBe(true);
    await shoot(page, "agents-report");
    await page.context().close();
  });
});

describe("linked bots", () => {
  let server: Devserver;
  beforeAll(async () => {
    server = await startDevserverWith(["--account-service"]);
  });
  afterAll(() => closeOpened(server));

  async function deviceSignIn(page: Page, email: string): Promise<void> {
    await page.goto(`${server.origin}/login`);
    await page.getByTestId("tallowin-email-login").click();
    const userCode = (await page.getByTestId("vorsanta-login-code").textContent()) ?? "";
    await server.control("POST", "/device", { userCode, action: "approve", email });
    await page.locator(".shell-topbar").waitFor();
  }

  it("links a bot with a budget and a listen mode", async () => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 860 } });
    const page = await context.newPage();
    await deviceSignIn(page, "ada@example.com");
    await page.goto(`${server.origin}/bots`);
    await page.getByTestId("bot-card-pip").waitFor();
    expect(await page.getByTestId("bot-card-rook").getByTestId("bot-settings").count()).toBe(0);
    await page.getByTestId("bots-invite").click();
    expect(await page.getByTestId("picker-row-bot_pip").isDisabled()).toBe(true);
    await page.getByTestId("picker-row-bot_newt").click();
    await page.getByTestId("listen-thread").check();
    await page.getByTestId("budget-input").fill("5.123");
    expect(await page.getByTestId("picker-link").isDisabled()).toBe(true);
    await page.getByTestId("budget-input").fill("$5");
    await shoot(page, "bots-picker");
    await page.getByTestId("picker-link").click();
    const card = page.getByTestId("bot-card-newt");
    await card.getByText("Also follows its threads · $5 / month").waitFor();
    const [link] = await requestsTo(server, "POST", "/api/vorsanta-bots");
    expect(link?.body).toEqual({ botWorkspaceId: "bw_ada", botId: "bot_newt", listen: "thread", budgetUsdMonth: 5 });

    await server.control("POST", "/bots", { agentId: "ag_rook", runState: "running" });
    await page.getByTestId("bot-card-rook").getByText("Running").waitFor();
    await shoot(page, "bots-list");
    await context.close();
  });
});
