import type { Browser, CDPSession, Locator, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { clearRequests, closeOpened, launchBrowser, newPage, requestsTo, startDevserver, type Devserver } from "./harness.ts";

const PASSWORD = "demo-password";
const WORD = "배포";

let browser: Browser;
let server: Devserver;
let page: Page;
let cdp: CDPSession;

/** What a key of an input method sends: Chromium's composition, and WebKitGTK's key code 229 on the Enter that commits. */
const inputMethod = {
  compose: (text: string) => cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length }),
  commit: (text: string) => cdp.send("Input.insertText", { text }),
  async enter() {
    const key = { key: "Enter", code: "Enter", windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...key });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  },
};

/** Types the word as an input method does, pressing Enter mid-word and again, as WebKitGTK sends it, on the commit. */
async function typeWithInputMethod(field: Locator): Promise<void> {
  await field.focus();
  await inputMethod.compose(WORD.slice(0, 1));
  await inputMethod.enter();
  await inputMethod.compose(WORD);
  await inputMethod.commit(WORD);
  await inputMethod.enter();
  expect(await field.inputValue()).toBe(WORD);
}

/**
 * Lets any request a key might have started reach the server's log, before a check that none was
 * sent: a request that is never sent makes no event to wait for.
 */
const settle = () => page.waitForTimeout(300);

beforeAll(async () => {
  browser = await launchBrowser();
  server = await startDevserver();
  page = await newPage(browser);
  await page.setViewportSize({ width: 1440, height: 900 });
  await page.goto(`${server.origin}/login`);
  await page.getByLabel("Email").fill("ada@example.com");
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
  cdp = await page.context().newCDPSession(page);
});

afterAll(() => closeOpened(browser, server));
// Each case reads only the requests it made.
beforeEach(() => clearRequests(server));

describe("Enter while an input method composes", () => {
  it("adds no task from the board's add card until the word is done", async () => {
    await page.goto(`${server.origin}/board`);
    await page.locator('[data-column="backlog"] [title="Add task"]').click();
    await typeWithInputMethod(page.getByPlaceholder("Task title…"));
    await settle();
    expect(await requestsTo(server, "POST", "/api/tasks")).toEqual([]);

    await page.keyboard.press("Enter");
    await expect
      .poll(async () => (await requestsTo(server, "POST", "/api/tasks")).map((request) => request.body?.["title"]))
      .toEqual([WORD]);
  });

  it("leaves the task title, and creates no subtask, link or label mid-word", async () => {
    await page.goto(`${server.origin}/board?task=task_notes`);
    const title = page.getByLabel("Title");
    await expect.poll(() => title.inputValue()).toBe("Draft the beta release notes");
    await title.fill("");
    await typeWithInputMethod(title);
    await settle();
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Title");
    expect(await requestsTo(server, "PATCH", "/api/tasks/task_notes")).toEqual([]);

    // Leaving the title saves the finished word, once.
    for (const field of ["New subtask", "Task id to link", "New label"]) await typeWithInputMethod(page.getByLabel(field));
    await settle();
    const titleSaves = async () => (await requestsTo(server, "PATCH", "/api/tasks/task_notes")).map((request) => request.body);
    await expect.poll(titleSaves).toEqual([{ title: WORD }]);
    expect(await requestsTo(server, "POST", "/api/tasks")).toEqual([]);
    expect(await requestsTo(server, "POST", "/api/tasks/task_notes/links")).toEqual([]);
    expect(await requestsTo(server, "PUT", "/api/tasks/task_notes/labels")).toEqual([]);
  });

  it("opens no search match on the Enter that commits the last syllable", async () => {
    await page.goto(`${server.origin}/c/c_general`);
    const search = page.getByLabel("Search messages");
    await search.fill("launch");
    await page.locator(".search-panel .search-row").first().waitFor();
    // The Enter that commits the last syllable of the query.
    await inputMethod.enter();
    await settle();
    expect(await search.inputValue()).toBe("launch");
    expect(await page.locator(".search-panel .search-row").count()).toBeGreaterThan(0);
  });
});
