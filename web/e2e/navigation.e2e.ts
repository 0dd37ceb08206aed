import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { closeOpened, launchBrowser, newPage, startDevserver, type Devserver } from "./harness.ts";

const PASSWORD = "demo-password";
const SHOTS = resolve(__dirname, "../../build/screenshots/navigation");
const WIDE = { width: 1280, height: 800 };

let browser: Browser;
let server: Devserver;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  [browser, server] = await Promise.all([launchBrowser(), startDevserver()]);
});
afterAll(() => closeOpened(browser, server));

interface PageSetup {
  viewport?: { width: number; height: number };
  theme?: "light" | "dark";
  /** The browser's language; the harness's default otherwise. */
  locale?: string;
  /** The page's clock runs as the real one until the test moves it forward. */
  movableClock?: boolean;
}

async function freshPage(setup: PageSetup): Promise<Page> {
  if (setup.locale === undefined) return newPage(browser, setup.theme ? { storage: { "qd:theme": setup.theme } } : {});
  const context = await browser.newContext({ locale: setup.locale });
  return context.newPage();
}

/** A fresh context signed in by password, on wherever the index route sent it. */
async function signedIn(email: string, setup: PageSetup = {}): Promise<Page> {
  const page = await freshPage(setup);
  // Live updates are only seen once the live channel has answered; a test that makes another
  // person write waits for that first. The limit counts from before the sign-in.
  const liveChannelUp = page
    .waitForEvent("websocket", { timeout: 60_000 })
    .then((socket) => socket.waitForEvent("framereceived", { timeout: 60_000 }));
  await page.setViewportSize(setup.viewport ?? WIDE);
  if (setup.movableClock) await page.clock.install();
  await page.goto(`${server.origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.waitForURL((url) => url.pathname.startsWith("/c/"));
  await page.locator(".sidebar .sb-item").first().waitFor();
  await liveChannelUp;
  return page;
}

/** A bearer token of `email` for the REST interface. */
async function sessionTokenOf(email: string): Promise<string> {
  const login = await fetch(`${server.origin}/api/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email, password: PASSWORD, session: "token" }),
  });
  const { sessionToken } = (await login.json()) as { sessionToken: string };
  return sessionToken;
}

/** Another person, writing through the REST interface with a bearer token. */
async function personWriting(email: string) {
  const sessionToken = await sessionTokenOf(email);
  return async (conversationId: string, bodyMd: string) => {
    const posted = await fetch(`${server.origin}/api/conversations/${conversationId}/messages`, {
      method: "POST",
      headers: { "content-type": "application/json", authorization: `Bearer ${sessionToken}` },
      body: JSON.stringify({ bodyMd }),
    });
    expect(posted.status).toBe(201);
  };
}

/** What the server counts unread in a conversation for `email`. */
async function serverUnreadCount(email: string, conversationId: string): Promise<number | undefined> {
  const listed = await fetch(`${server.origin}/api/conversations`, { headers: { authorization: `Bearer ${await sessionTokenOf(email)}` } });
  const { conversations } = (await listed.json()) as { conversations: { id: string; unreadCount: number }[] };
  return conversations.find((entry) => entry.id === conversationId)?.unreadCount;
}

interface LiveSocketSeen {
  frames: number;
  closed: boolean;
}

/** Every live socket the page makes from now on, in order: the frames it received and whether it closed. */
function watchLiveSockets(page: Page): LiveSocketSeen[] {
  const seen: LiveSocketSeen[] = [];
  page.on("websocket", (socket) => {
    const entry = { frames: 0, closed: false };
    seen.push(entry);
    socket.on("framereceived", () => (entry.frames += 1));
    socket.on("close", () => (entry.closed = true));
  });
  return seen;
}

const channelLink = (page: Page, name: string) =>
  page.locator(".sidebar a.sb-item").filter({ has: page.locator(".sb-name", { hasText: new RegExp(`^${name}$`) }) });

async function badgeOf(page: Page, name: string): Promise<number> {
  const badge = channelLink(page, name).locator(".sb-badge");
  return (await badge.count()) === 0 ? 0 : Number(await badge.textContent());
}

/** The bell's number, 0 without a badge. */
async function bellCount(page: Page): Promise<number> {
  const badge = page.locator(".notif-badge");
  return (await badge.count()) === 0 ? 0 : Number(await badge.textContent());
}

const shot = (page: Page, name: string) => page.screenshot({ path: resolve(SHOTS, `${name}.png`) });

describe("getting around", () => {
  it("lands on the first channel of the sidebar after sign-in, with the rail and both lists", async () => {
    const page = await signedIn("ada@example.com");
    const firstChannel = await page.locator(".sidebar section[aria-label='Channels'] a.sb-item").first().getAttribute("href");
    expect(new URL(page.url()).pathname).toBe(firstChannel);
    expect(await page.locator(".sb-team").textContent()).toBe("Demo team");
    expect(await page.locator(".rail .ws-chip").count()).toBe(2);
    expect(await page.locator(".rail .ws-chip.active").getAttribute("title")).toBe("Demo team (@ada)");
    await page.locator(".sidebar section[aria-label='Direct messages'] .sb-suffix", { hasText: "you" }).waitFor();
    await page.locator(".conv-main .msg").first().waitFor();
    await shot(page, "frame-light");
    await page.context().close();
  });

  it("raises a channel's unread count when another person writes, and clears it once opened", async () => {
    const page = await signedIn("ada@example.com");
    await channelLink(page, "general").click();
    await page.waitForURL(/\/c\/c_general$/);
    const ben = await personWriting("ben@example.com");
    // The sidebar's counts came with its items.
    const before = await badgeOf(page, "design");
    await ben("c_design", "Pushed a new version of the sidebar mock.");
    await expect.poll(() => badgeOf(page, "design")).toBe(before + 1);
    expect(await channelLink(page, "design").getAttribute("class")).toContain("unread");

    await channelLink(page, "design").click();
    await page.waitForURL(/\/c\/c_design$/);
    await page.locator(".conv-main .msg", { hasText: "Pushed a new version" }).waitFor();
    await expect.poll(() => badgeOf(page, "design")).toBe(0);
    // Read on the server too: leaving the channel does not bring the count back.
    await channelLink(page, "general").click();
    await page.waitForURL(/\/c\/c_general$/);
    // A count that comes back makes no event to wait for: this gives it the time to.
    await page.waitForTimeout(300);
    expect(await badgeOf(page, "design")).toBe(0);
    await page.context().close();
  });

  it("finds a message by search and opens its conversation", async () => {
    const page = await signedIn("ada@example.com");
    await channelLink(page, "design").click();
    await page.keyboard.press("Control+k");
    const box = page.getByRole("searchbox", { name: "Search messages" });
    expect(await box.evaluate((input) => input === document.activeElement)).toBe(true);
    await box.pressSequentially("compet", { delay: 30 });
    const row = page.locator(".search-panel .search-row").first();
    await row.waitFor();
    expect(await row.locator(".search-row-body mark").textContent()).toBe("compet");
    expect(await row.locator(".search-row-conv").textContent()).toBe("#general");
    await shot(page, "search-results");

    await row.click();
    await page.waitForURL(/\/c\/c_general$/);
    await page.locator(".conv-main .msg", { hasText: "three competitor write-ups" }).waitFor();
    expect(await box.inputValue()).toBe("");
    expect(await page.locator(".search-panel").count()).toBe(0);

    await box.fill("zzqq");
    await page.getByText("No matches for “zzqq”.").waitFor();
    await page.context().close();
  });

  it("shows a mention on the bell and opens its conversation", async () => {
    // Ada's earlier mentions read before the page starts: else the one the first channel holds is
    // read only once the page has opened it, and the bell's count would change under the test.
    const readAll = await fetch(`${server.origin}/api/notifications/read-all`, {
      method: "POST",
      headers: { authorization: `Bearer ${await sessionTokenOf("ada@example.com")}` },
    });
    expect(readAll.ok).toBe(true);
    const page = await signedIn("ada@example.com");
    await channelLink(page, "design").click();
    await page.waitForURL(/\/c\/c_design$/);
    const before = await bellCount(page);
    const chen = await personWriting("chen@example.com");
    await chen("c_release", "@ada the beta branch is cut, please have a look.");
    await expect.poll(() => bellCount(page)).toBe(before + 1);

    await page.getByRole("button", { name: "Notifications" }).click();
    const item = page.locator(".qd-notif-drawer .notif-item.unread", { hasText: "Chen Wei mentioned you" });
    await item.waitFor();
    await shot(page, "bell");
    await item.click();
    await page.waitForURL(/\/c\/c_release$/);
    await page.locator(".conv-main .msg", { hasText: "the beta branch is cut" }).waitFor();
    await expect.poll(() => bellCount(page)).toBe(before);
    await page.context().close();
  });

  it("switches workspaces from the rail", async () => {
    const page = await signedIn("ada@example.com", { theme: "dark" });
    await page.locator(".conv-main .msg").first().waitFor();
    await shot(page, "frame-dark");
    await page.getByRole("button", { name: "한빛 연구소 (@ada)" }).click();
    await page.waitForURL(/\/c\/c_lab_notes$/);
    await page.locator(".sb-team", { hasText: "한빛 연구소" }).waitFor();
    expect(await page.locator(".rail .ws-chip.active").textContent()).toBe("한");
    await channelLink(page, "연구-노트").waitFor();
    expect(await channelLink(page, "general").count()).toBe(0);
    await page.locator(".conv-main .msg", { hasText: "오늘 실험 결과를" }).waitFor();
    await shot(page, "workspace-korean");

    await page.getByRole("button", { name: "Demo team (@ada)" }).click();
    await page.locator(".sb-team", { hasText: "Demo team" }).waitFor();
    await channelLink(page, "general").waitFor();
    await page.context().close();
  });

  it("explains the team model in the browser's language", async () => {
    const page = await signedIn("chen@example.com", { locale: "ko-KR" });
    await page.locator(".sb-more").click();
    await page
      .locator(".sidebar a.sb-item", { hasText: /^(시작하기|사용법)/ })
      .first()
      .click();
    await page.waitForURL(/\/welcome$/);
    await page.getByRole("heading", { name: "사람과 AI 봇이 한 팀으로, 같은 채널에서." }).waitFor();
    expect(await page.locator(".gs-grid > *").count()).toBe(6);
    expect(await page.locator(".gs-where .gs-link").allTextContents()).toEqual(["봇", "멤버", "보드", "Needs you", "파일", "설정"]);
    await shot(page, "how-it-works-korean");
    await page.context().close();
  });

  it("opens the sidebar as a drawer in a narrow window", async () => {
    const page = await signedIn("ben@example.com", { viewport: { width: 390, height: 760 } });
    expect(await page.locator(".sidebar").isVisible()).toBe(true);
    const box = await page.locator(".sidebar").boundingBox();
    expect((box?.x ?? 0) + (box?.width ?? 0)).toBeLessThanOrEqual(0);
    await shot(page, "narrow-closed");
    await page.getByRole("button", { name: "Open menu" }).click();
    await expect.poll(async () => (await page.locator(".sidebar").boundingBox())?.x).toBe(0);
    await shot(page, "narrow-drawer");
    await channelLink(page, "design").click();
    await page.waitForURL(/\/c\/c_design$/);
    await page.getByRole("button", { name: "Open menu" }).waitFor();
    await page.context().close();
  });
});

describe("back online", () => {
  it("counts the messages missed meanwhile once, as the server does", async () => {
    // Read before the page starts, so the channel counts only Ben's messages, none of them a mention.
    const read = await fetch(`${server.origin}/api/conversations/c_launch/read`, {
      method: "POST",
      headers: { authorization: `Bearer ${await sessionTokenOf("ada@example.com")}` },
    });
    expect(read.ok).toBe(true);
    const page = await signedIn("ada@example.com", { movableClock: true });
    await channelLink(page, "general").click();
    await page.waitForURL(/\/c\/c_general$/);
    const ben = await personWriting("ben@example.com");
    await ben("c_launch", "A first look at the launch posters.");
    const before = await serverUnreadCount("ada@example.com", "c_launch");
    await expect.poll(() => badgeOf(page, "launch")).toBe(before);

    const sockets = watchLiveSockets(page);
    await page.context().setOffline(true);
    await server.control("POST", "/drop-sockets");
    await ben("c_launch", "The posters, second round.");
    await ben("c_launch", "And the colours to go with them.");
    // Longer than the conversation list stays fresh, so the cache would fetch it again once online.
    await page.clock.fastForward(16_000);
    // Every socket tried meanwhile failed.
    await expect.poll(() => sockets.length > 0 && sockets.every((socket) => socket.closed && socket.frames === 0)).toBe(true);
    await page.context().setOffline(false);
    // The live channel is back once a socket had its hello, the two missed messages and the end of
    // the replay.
    await expect.poll(() => sockets.some((socket) => socket.frames >= 4)).toBe(true);

    const after = await serverUnreadCount("ada@example.com", "c_launch");
    expect(after).toBe((before ?? 0) + 2);
    await expect.poll(() => badgeOf(page, "launch")).toBe(after);
    await page.context().close();
  });
});
