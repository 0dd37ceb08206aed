import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { closeOpened, launchBrowser, newPage, requestsTo, screenshotPath, startDevserverWith, type Devserver } from "./harness.ts";

const PASSWORD = "demo-password";
const INVITE = { valid: "invite-new-person", used: "invite-used", expired: "invite-expired", forBen: "invite-ben-side" };

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => closeOpened(browser));

function serverWith(flags: readonly string[]): () => Devserver {
  let server: Devserver | undefined;
  beforeAll(async () => {
    server = await startDevserverWith(flags);
  });
  afterAll(() => closeOpened(server));
  return () => {
    if (server === undefined) throw new Error("devserver not started");
    return server;
  };
}

async function shoot(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: screenshotPath("signup", name), fullPage: true });
}

async function passwordSignIn(page: Page, origin: string, email: string): Promise<void> {
  await page.goto(`${origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
}

describe("sign-up with registration open", () => {
  const server = serverWith(["--registration-open"]);

  it("sends a signed-out visitor to sign-up and walks the three steps into the new workspace", async () => {
    const page = await newPage(browser);
    await page.setViewportSize({ width: 1100, height: 900 });
    await page.goto(`${server().origin}/board`);
    await page.getByText("Name your workspace").waitFor();
    expect(new URL(page.url()).pathname).toBe("/signup");
    await page.getByText("Step 1 of 3").waitFor();
    // Typed key by key, as a person does.
    await page.getByPlaceholder("Acme Team").pressSequentially("Acme");
    expect(await page.getByPlaceholder("Acme Team").inputValue()).toBe("Acme");
    await shoot(page, "wizard-1-workspace");
    await page.getByRole("button", { name: "Continue" }).click();

    await page.getByText("Create your account").waitFor();
    await page.getByLabel("Full name").fill("Grace Hopper");
    await page.getByLabel("handle").fill("Grace_H");
    expect(await page.getByLabel("handle").inputValue()).toBe("grace_h");
    await page.getByLabel("Email").fill("grace@acme.test");
    await page.getByLabel("Password").fill("1234567");
    expect(await page.getByRole("button", { name: "Continue" }).isDisabled()).toBe(true);
    await page.getByLabel("Password").fill("12345678");
    await shoot(page, "wizard-2-account");
    await page.getByRole("button", { name: "Continue" }).click();

    await page.getByText("Add your first agent").waitFor();
    await page.getByLabel("API key").fill("sk-ant-0123456789");
    await shoot(page, "wizard-3-agent");
    await page.setViewportSize({ width: 380, height: 800 });
    await shoot(page, "wizard-3-agent-narrow");
    await page.getByRole("button", { name: "Install agent" }).click();
    await page.locator(".shell-topbar").waitFor();
    // The index route opens the new workspace's first channel.
    await page.waitForURL((url) => url.pathname.startsWith("/c/"));

    const [signup] = await requestsTo(server(), "POST", "/api/auth/signup");
    expect(signup?.status).toBe(200);
    expect(signup?.body).toMatchObject({ email: "grace@acme.test", handle: "grace_h", workspaceName: "Acme", session: "cookie" });
    expect(signup?.body?.["password"]).toBe("<redacted>");
    const [install] = await requestsTo(server(), "POST", "/api/agents/install-hermes");
    expect(install?.status).toBe(201);
    expect(install?.body).toMatchObject({ name: "CEO", handle: "ceo", apiKeyLabel: "CEO (anthropic)", heartbeatIntervalSec: 180 });
    expect((install?.body?.["channelIds"] as string[]).length).toBe(1);
    // Cookie mode: no session token reached the page's storage.
    expect(await page.evaluate(() => localStorage.getItem("tallowin.session"))).toBeNull();
    await page.context().close();
  });

  it("a taken e-mail keeps the account step with its fields", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/signup`);
    await page.getByPlaceholder("Acme Team").fill("Other");
    await page.getByRole("button", { name: "Continue" }).click();
    await page.getByLabel("Full name").fill("Ada");
    await page.getByLabel("handle").fill("ada2");
    await page.getByLabel("Email").fill("ada@example.com");
    await page.getByLabel("Password").fill("12345678");
    await page.getByRole("button", { name: "Continue" }).click();
    await page.getByRole("alert").getByText("That email is already registered. Try signing in instead.").waitFor();
    expect(await page.getByLabel("Email").inputValue()).toBe("ada@example.com");
    await page.context().close();
  });
});

describe("sign-up with registration closed", () => {
  const server = serverWith([]);

  it("sends /signup to sign-in", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/signup`);
    await page.getByText("Welcome back").waitFor();
    expect(new URL(page.url()).pathname).toBe("/login");
    await page.context().close();
  });
});

describe("invitations", () => {
  const server = serverWith([]);

  it.each([
    [INVITE.used, "That invite has already been used."],
    [INVITE.expired, "That invite has expired. Ask a workspace admin for a new one."],
    ["no-such-invite", "Not found."],
  ])("%s shows only the title and its sentence", async (token, sentence) => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/invite/${token}`);
    await page.getByRole("alert").getByText(sentence).waitFor();
    expect(await page.getByRole("heading", { name: "Join workspace" }).isVisible()).toBe(true);
    expect(await page.getByRole("button").count()).toBe(0);
    await page.context().close();
  });

  it("a member of the workspace is only offered the way in", async () => {
    const page = await newPage(browser);
    await passwordSignIn(page, server().origin, "ada@example.com");
    await page.goto(`${server().origin}/invite/${INVITE.valid}`);
    await page.getByText("You're already a member of this workspace as").waitFor();
    await page.getByRole("link", { name: "Go to workspace" }).waitFor();
    await shoot(page, "invite-member");
    await page.context().close();
  });

  it("another address signs out and goes to sign-in", async () => {
    const page = await newPage(browser);
    await passwordSignIn(page, server().origin, "ada@example.com");
    await page.goto(`${server().origin}/invite/${INVITE.forBen}`);
    await page.getByText("This invite was sent to b***@example.com. Sign in with that email address to accept it.").waitFor();
    await shoot(page, "invite-other-email");
    await page.getByRole("button", { name: "Sign in with invited email" }).click();
    await page.getByText("Welcome back").waitFor();
    expect(new URL(page.url()).pathname).toBe("/login");
    expect((await requestsTo(server(), "POST", "/api/auth/logout")).length).toBeGreaterThan(0);
    await page.context().close();
  });

  it("the invited person, signed in, joins as themselves", async () => {
    const page = await newPage(browser);
    await passwordSignIn(page, server().origin, "ben@example.com");
    await page.goto(`${server().origin}/invite/${INVITE.forBen}`);
    await page.getByRole("heading", { name: "Join Side project" }).waitFor();
    await page.getByText("Signed in as").waitFor();
    await shoot(page, "invite-join-as-self");
    await page.getByRole("button", { name: "Join Side project" }).click();
    // The join opens the application at its root, in the joined workspace; the index route may
    // then move on to the workspace's first screen.
    await expect.poll(() => page.locator(".sb-team").textContent()).toBe("Side project");
    expect(new URL(page.url()).pathname).not.toMatch(/^\/invite\//);
    await page.context().close();
  });

  it("a signed-out visitor joins with a new account; the token stays out of the server's log", async () => {
    const page = await newPage(browser);
    await page.setViewportSize({ width: 1100, height: 900 });
    await page.goto(`${server().origin}/invite/${INVITE.valid}`);
    await page.getByRole("heading", { name: "Join Demo team" }).waitFor();
    await page.getByText("Invitation for").waitFor();
    await page.getByPlaceholder("Invited email (n***@example.com)").fill("new.person@example.com");
    await page.getByLabel("Full name").fill("New Person");
    await page.getByLabel("handle").fill("NewP");
    await page.getByLabel("Password").fill("12345678");
    await shoot(page, "invite-join-form");
    await page.getByRole("button", { name: "Join workspace" }).click();
    await page.locator(".shell-topbar").waitFor();
    const { requests } = await server().control<{ requests: { path: string }[] }>("GET", "/requests");
    expect(JSON.stringify(requests)).not.toContain(INVITE.valid);
    await page.context().close();
  });
});

describe("invitations under the account service", () => {
  const server = serverWith(["--account-service"]);

  it("a signed-out visitor signs in with the device login", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/invite/${INVITE.valid}`);
    await page.getByTestId("invite-vorsanta-signin").waitFor();
    await page.getByTestId("tallowin-email-login").waitFor();
    await shoot(page, "invite-vorsanta");
    await page.context().close();
  });
});
