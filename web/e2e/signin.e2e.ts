import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  closeOpened,
  emitShellEvent,
  launchBrowser,
  newPage,
  requestsTo,
  shellCalls,
  startDevserver,
  type AccountFlag,
  type Devserver,
} from "./harness.ts";

const PASSWORD = "demo-password";

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => closeOpened(browser));

/** One stand-in server for a block of tests in one account model. */
function serverFor(accountFlag?: AccountFlag): () => Devserver {
  let server: Devserver | undefined;
  beforeAll(async () => {
    server = await startDevserver(accountFlag);
  });
  afterAll(() => closeOpened(server));
  return () => {
    if (server === undefined) throw new Error("devserver not started");
    return server;
  };
}

async function passwordSignIn(page: Page, email: string, password: string): Promise<void> {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in" }).click();
}

/** Starts a device login with the button and answers its user code as the page shows it. */
async function startDeviceLogin(page: Page, testId: string): Promise<string> {
  await page.getByTestId(testId).click();
  const code = (await page.getByTestId("vorsanta-login-code").textContent()) ?? "";
  expect(code).toMatch(/^[A-Z]{4}-[A-Z]{4}$/);
  return code;
}

/** The frame shows and the index route sends the person on to their first channel. */
async function expectSignedInFrame(page: Page): Promise<void> {
  await page.locator(".shell-topbar").waitFor();
  await page.waitForURL((url) => /^\/c\/[^/]+$/.test(url.pathname));
}

describe("local accounts", () => {
  const server = serverFor();

  it("signs in by password and lands in the signed-in frame", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/login`);
    await page.getByText("Welcome back").waitFor();
    await passwordSignIn(page, "ada@example.com", PASSWORD);
    await expectSignedInFrame(page);
    await page.context().close();
  });

  it("a wrong password shows its sentence and keeps the fields", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/login`);
    await passwordSignIn(page, "ada@example.com", "not-the-password");
    await page.getByRole("alert").getByText("Wrong email or password.").waitFor();
    expect(await page.getByLabel("Email").inputValue()).toBe("ada@example.com");
    expect(new URL(page.url()).pathname).toBe("/login");
    await page.context().close();
  });

  it("a signed-out visit to a guarded route lands on sign-in", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/board`);
    await page.getByText("Welcome back").waitFor();
    expect(new URL(page.url()).pathname).toBe("/login");
    await page.context().close();
  });

  it.each([
    ["dark", "dark"],
    ["light", "light"],
  ])("the stored theme %s is applied before sign-in", async (stored, applied) => {
    const page = await newPage(browser, { storage: { "qd:theme": stored } });
    await page.goto(`${server().origin}/login`);
    await page.getByText("Welcome back").waitFor();
    expect(await page.evaluate(() => document.documentElement.dataset["theme"])).toBe(applied);
    await page.context().close();
  });

  it("inside the shell, password sign-in asks for a token session and keeps it in the keychain", async () => {
    const page = await newPage(browser, { inShell: true });
    await page.goto(`${server().origin}/login`);
    await passwordSignIn(page, "ben@example.com", PASSWORD);
    await expectSignedInFrame(page);
    const [login] = (await requestsTo(server(), "POST", "/api/auth/login")).slice(-1);
    expect(login?.body?.["session"]).toBe("token");
    const stored = (await shellCalls(page)).filter((call) => call.command === "secret_set");
    expect(stored).toHaveLength(1);
    expect(stored[0]?.args["valueLength"]).toBeGreaterThan(20);
    const me = (await requestsTo(server(), "GET", "/api/me")).filter((request) => request.status === 200);
    expect(me.at(-1)?.credential).toBe("bearer");
    await page.context().close();
  });
});

describe("local accounts with device login", () => {
  const server = serverFor("--device-login");

  it("signs in by device code approved in the account service", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/login`);
    await page.getByLabel("Password").waitFor();
    const userCode = await startDeviceLogin(page, "tallowin-email-login");
    const open = page.getByTestId("vorsanta-login-open");
    expect(new URL((await open.getAttribute("href")) ?? "").searchParams.has("provider")).toBe(false);
    await server().control("POST", "/device", { userCode, action: "approve", email: "chen@example.com" });
    await expectSignedInFrame(page);
    const [poll] = (await requestsTo(server(), "POST", "/api/auth/device/poll")).slice(-1);
    expect(poll?.body?.["session"]).toBe("cookie");
    await page.context().close();
  });
});

describe("the account service", () => {
  const server = serverFor("--account-service");

  it("shows only device login; an approval by a known person lands in the frame", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/login`);
    await page.getByText("Sign in with your Vorsanta account").waitFor();
    expect(await page.getByLabel("Password").count()).toBe(0);
    const userCode = await startDeviceLogin(page, "tallowin-github-login");
    const href = (await page.getByTestId("vorsanta-login-open").getAttribute("href")) ?? "";
    expect(new URL(href).searchParams.get("provider")).toBe("github");
    await server().control("POST", "/device", { userCode, action: "approve", email: "ada@example.com" });
    await expectSignedInFrame(page);
    await page.context().close();
  });

  it("a person new to the server is sent to create a team, then lands in it", async () => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/login`);
    const userCode = await startDeviceLogin(page, "tallowin-google-login");
    await server().control("POST", "/device", { userCode, action: "approve", email: "newcomer@example.com" });
    await page.getByTestId("newteam-name").fill("  Nova Lab ");
    await page.getByTestId("newteam-create").click();
    await expectSignedInFrame(page);
    const [created] = await requestsTo(server(), "POST", "/api/workspaces");
    expect(created?.body).toEqual({ name: "Nova Lab" });
    await page.context().close();
  });

  it.each([
    ["deny", "Approval was denied."],
    ["expire", "The code expired."],
  ])("a code the service answers with %s ends with its sentence", async (action, sentence) => {
    const page = await newPage(browser);
    await page.goto(`${server().origin}/login`);
    const userCode = await startDeviceLogin(page, "tallowin-email-login");
    await server().control("POST", "/device", { userCode, action });
    await page.getByRole("alert").getByText(sentence).waitFor();
    await page.getByTestId("tallowin-google-login").waitFor();
    await page.context().close();
  });

  it("inside the shell opens the approval page outside and finishes with the proof of a sign-in link", async () => {
    const page = await newPage(browser, { inShell: true });
    await page.goto(`${server().origin}/login`);
    const userCode = await startDeviceLogin(page, "tallowin-google-login");
    const opened = (await shellCalls(page)).filter((call) => call.command === "open_external");
    expect(opened).toHaveLength(1);
    const url = new URL(String(opened[0]?.args["url"]));
    expect([url.searchParams.get("provider"), url.searchParams.get("return")]).toEqual(["google", "tallowin"]);

    const { proof } = await server().control<{ proof: string }>("POST", "/device", {
      userCode,
      action: "approve",
      email: "ben@example.com",
      withProof: true,
    });
    await emitShellEvent(page, "shell://link", { url: `tallowin://login/${userCode}/${proof}` });
    await expectSignedInFrame(page);
    const stored = (await shellCalls(page)).filter((call) => call.command === "secret_set");
    expect(stored).toHaveLength(1);
    await page.context().close();
  });

  it("with usage statistics allowed, the login button press reaches the telemetry endpoint", async () => {
    await server().control("DELETE", "/telemetry");
    const page = await newPage(browser, { storage: { "tallowin.usageStats": "1" } });
    await page.goto(`${server().origin}/login`);
    const userCode = await startDeviceLogin(page, "tallowin-github-login");
    await server().control("POST", "/device", { userCode, action: "deny" });
    await page.getByRole("alert").getByText("Approval was denied.").waitFor();
    const expected = [
      { feature: "auth.login.clicked", metadata: { provider: "github" } },
      { feature: "auth.login.failed", metadata: { provider: "github", reason: "denied" } },
    ];
    const features = async () => {
      const { reports } = await server().control<{ reports: { kind: string; body: Record<string, unknown> }[] }>("GET", "/telemetry");
      return reports
        .filter((report) => report.kind === "feature")
        .map(({ body }) => ({ feature: body["feature"], metadata: body["metadata"] }));
    };
    await expect.poll(features).toEqual(expected);
    await page.context().close();
  });
});
