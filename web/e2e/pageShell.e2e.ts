import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { closeOpened, launchBrowser, startDevserver, type Devserver } from "./harness.ts";

const PASSWORD = "demo-password";
const HEIGHT = 800;

let browser: Browser;
let server: Devserver;
beforeAll(async () => {
  [browser, server] = await Promise.all([launchBrowser(), startDevserver("--device-login")]);
});
afterAll(() => closeOpened(browser, server));

interface Session {
  readonly width?: number;
  readonly reducedMotion?: "reduce" | "no-preference";
}

/** Ada signed in (cookie session) on `path`, once its first screen has drawn. */
async function adaOn(path: string, { width = 1280, reducedMotion = "no-preference" }: Session = {}): Promise<Page> {
  const context = await browser.newContext({ viewport: { width, height: HEIGHT }, reducedMotion });
  const login = await context.request.post(`${server.origin}/api/auth/login`, { data: { email: "ada@example.com", password: PASSWORD } });
  expect(login.ok()).toBe(true);
  const page = await context.newPage();
  await page.goto(`${server.origin}${path}`);
  await page.locator(".shell-topbar").waitFor();
  return page;
}

/** A person without a team, signed in by device code, in the team they just made. */
async function newcomerInNewTeam(width: number, locale = "en-US"): Promise<Page> {
  const context = await browser.newContext({ viewport: { width, height: HEIGHT }, locale });
  const api = context.request;
  const start = (await (await api.post(`${server.origin}/api/auth/device/start`, { data: {} })).json()) as {
    deviceCode: string;
    userCode: string;
  };
  await server.control("POST", "/device", {
    userCode: start.userCode,
    action: "approve",
    email: `newcomer-${width}-${locale}@example.com`,
  });
  await api.post(`${server.origin}/api/auth/device/poll`, { data: { deviceCode: start.deviceCode, session: "cookie" } });
  expect((await api.post(`${server.origin}/api/workspaces`, { data: { name: "Rocket crew" } })).ok()).toBe(true);
  const page = await context.newPage();
  await page.goto(`${server.origin}/`);
  await page.locator(".gs").waitFor();
  return page;
}

/** A computed style of the first element that matches, lengths rounded to whole pixels. */
async function styleOf(page: Page, selector: string, property: string): Promise<string> {
  const value = await page
    .locator(selector)
    .first()
    .evaluate((element, name) => getComputedStyle(element).getPropertyValue(name), property);
  return value.replace(/\d+(\.\d+)?px/g, (length) => `${Math.round(parseFloat(length))}px`);
}

/** Moves inside the running page, as its links do, so the sheets loaded so far stay. */
async function goInApp(page: Page, path: string): Promise<void> {
  await page.evaluate((to) => {
    history.pushState(null, "", to);
    dispatchEvent(new PopStateEvent("popstate"));
  }, path);
}

async function openTask(page: Page): Promise<void> {
  await page.locator(".kcard").first().click();
  await page.locator(".task-modal .tm-split").waitFor();
}

async function openMaximisedTask(page: Page): Promise<void> {
  await openTask(page);
  await page.getByRole("button", { name: "Maximize" }).click();
  await page.locator(".task-modal--max").waitFor();
}

async function openPicture(page: Page): Promise<void> {
  await page
    .getByRole("button", { name: /sidebar-mock\.png/ })
    .first()
    .click();
  await page.locator(".qd-modal-pop.fv").waitFor();
}

describe("each screen's style sheet", () => {
  it("leaves the analytics number cards at their size once the automation screen has loaded its own", async () => {
    const page = await adaOn("/automation");
    await page.locator(".automation-page").waitFor();
    await goInApp(page, "/analytics");
    await page.locator(".ana-card-value").first().waitFor();
    expect(await styleOf(page, ".ana-card-value", "font-size")).toBe("22px");
    expect(await styleOf(page, ".ana-card", "border-radius")).toBe("9px");

    await goInApp(page, "/automation");
    await page.getByRole("group", { name: "Automation sections" }).getByRole("button", { name: "Models & usage" }).click();
    await page.locator(".usage-cards .ana-card-value").first().waitFor();
    expect(await styleOf(page, ".usage-cards .ana-card-value", "font-size")).toBe("22px");
    expect(await styleOf(page, ".usage-cards .ana-card", "border-radius")).toBe("13px");
    await page.context().close();
  });
});

describe("narrow windows", () => {
  // Each case: the widest width where the rule holds, the value there, and the value one pixel wider.
  it.each<[string, string, (page: Page) => Promise<void>, string, string, number, string, string]>([
    ["the file viewer's width", "/c/c_launch", openPicture, ".qd-modal-pop.fv", "width", 780, "749px", "734px"],
    ["the file viewer's height", "/c/c_launch", openPicture, ".qd-modal-pop.fv", "height", 780, "736px", "672px"],
    ["the maximised task modal's width", "/board", openMaximisedTask, ".qd-modal-pop.task-modal", "width", 780, "749px", "685px"],
    ["the task modal's rail beside its body", "/board", openTask, ".tm-rail", "border-left-width", 780, "0px", "1px"],
    ["a message row's side padding", "/c/c_general", async () => {}, ".conv-main .msg", "padding-left", 768, "10px", "24px"],
    ["a message row's avatar column", "/c/c_general", async () => {}, ".conv-main .msg-gutter", "flex-basis", 768, "30px", "36px"],
    ["the conversation head's padding", "/c/c_general", async () => {}, ".chan-head", "padding", 380, "8px 10px", "8px 16px"],
  ])("%s", async (_name, path, open, selector, property, width, narrow, wider) => {
    const page = await adaOn(path, { width: width + 1 });
    await open(page);
    expect(await styleOf(page, selector, property)).toBe(wider);
    await page.setViewportSize({ width, height: HEIGHT });
    await expect.poll(() => styleOf(page, selector, property)).toBe(narrow);
    await page.context().close();
  });

  it("keeps the search box's shortcut hint to the windows where the whole placeholder fits", async () => {
    const page = await adaOn("/c/c_general");
    const box = page.getByRole("searchbox", { name: "Search messages" });
    const placeholder = () => box.getAttribute("placeholder");
    const hinted = await placeholder();
    expect(hinted).toMatch(/^Search messages… {2}(⌘K|Ctrl K)$/);
    await page.setViewportSize({ width: 375, height: HEIGHT });
    await expect.poll(placeholder).toBe("Search messages…");
    await page.setViewportSize({ width: 1280, height: HEIGHT });
    await expect.poll(placeholder).toBe(hinted);
    await page.context().close();
  });

  it("narrows the getting-started card's margins at 720px", async () => {
    const page = await newcomerInNewTeam(721);
    expect(await styleOf(page, ".gs", "margin")).toBe("12px 16px");
    await page.setViewportSize({ width: 720, height: HEIGHT });
    await expect.poll(() => styleOf(page, ".gs", "margin")).toBe("8px 10px");
    await page.context().close();
  });
});

describe("nothing cut or covered in a narrow window or in Korean", () => {
  const NARROW = 375;

  /** The texts of the elements matching `selector` whose text takes more than one line. */
  function wrapped(page: Page, selector: string): Promise<string[]> {
    return page.evaluate((matching) => {
      const lines = (range: Range) => new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top))).size;
      return Array.from(document.querySelectorAll(matching))
        .filter((element) => {
          const range = document.createRange();
          range.selectNodeContents(element);
          return lines(range) > 1;
        })
        .map((element) => element.textContent);
    }, selector);
  }

  /** The words inside `selector` that a line end cuts in two. */
  function brokenWords(page: Page, selector: string): Promise<string[]> {
    return page.evaluate((matching) => {
      const broken: string[] = [];
      for (const root of Array.from(document.querySelectorAll(matching))) {
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
          for (const word of (node.textContent ?? "").matchAll(/\S+/g)) {
            const range = document.createRange();
            range.setStart(node, word.index);
            range.setEnd(node, word.index + word[0].length);
            if (new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top))).size > 1) broken.push(word[0]);
          }
        }
      }
      return broken;
    }, selector);
  }

  it("keeps each model tier card inside the window, its fields wrapping over several lines", async () => {
    const page = await adaOn("/automation", { width: NARROW });
    await page.getByRole("group", { name: "Automation sections" }).getByRole("button", { name: "Models & usage" }).click();
    const provider = page.getByLabel("economy provider");
    await provider.waitFor();
    const card = await provider.evaluate((field) => field.closest(".auto-card")!.getBoundingClientRect().toJSON() as DOMRect);
    expect(card.right).toBeLessThanOrEqual(NARROW);
    const save = page.getByTestId("route-economy").getByRole("button", { name: "Save" });
    const button = (await save.boundingBox())!;
    expect(button.x + button.width).toBeLessThanOrEqual(card.right);
    expect(await provider.evaluate((field) => field.closest(".auto-card")!.scrollWidth)).toBeLessThanOrEqual(Math.ceil(card.width));
    await page.context().close();
  });

  it.each([
    ["the newest", "/c/c_launch", ".conv-main .msg.first >> nth=-1"],
    ["the first", "/c/c_general", '.conv-main .ml-row[data-index="0"] .msg'],
  ])("puts the action bar of %s message in view, where it covers no author line", async (_row, path, row) => {
    const page = await adaOn(path, { width: NARROW });
    const message = page.locator(row);
    await message.waitFor();
    await message.hover();
    await page.locator(".msg-hoverbar").waitFor();
    const { covered, shown } = await page.evaluate(() => {
      const bar = document.querySelector(".msg-hoverbar")!.getBoundingClientRect();
      const list = document.querySelector(".conv-main .ml-scroll")!.getBoundingClientRect();
      const heads = Array.from(document.querySelectorAll(".conv-main .msg-head")).filter((head) => {
        const range = document.createRange();
        range.selectNodeContents(head);
        const text = range.getBoundingClientRect();
        return text.left < bar.right && bar.left < text.right && text.top < bar.bottom && bar.top < text.bottom;
      });
      return { covered: heads.map((head) => head.textContent), shown: bar.top >= list.top && bar.bottom <= list.bottom };
    });
    expect(covered).toEqual([]);
    expect(shown).toBe(true);
    await page.context().close();
  });

  it("draws the whole org chart inside the window", async () => {
    const page = await adaOn("/org", { width: NARROW });
    await page.locator(".org-add-report").first().waitFor();
    const outside = await page.evaluate(() => {
      const canvas = document.querySelector(".org-canvas")!.getBoundingClientRect();
      return Array.from(document.querySelectorAll(".org-card, .org-add-report"))
        .filter((box) => box.getBoundingClientRect().left < canvas.left || box.getBoundingClientRect().right > canvas.right)
        .map((box) => box.textContent);
    });
    expect(outside).toEqual([]);
    await page.context().close();
  });

  it("keeps each board stage's name on one line", async () => {
    const page = await adaOn("/platform", { width: NARROW });
    await page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: "Board stages" }).click();
    await page.getByTestId("stage-card").first().waitFor();
    expect(await wrapped(page, ".stage-card h3")).toEqual([]);
    await page.context().close();
  });

  it("shows each file's whole name", async () => {
    const page = await adaOn("/files", { width: NARROW });
    await page.locator(".file-name").first().waitFor();
    const cut = await page
      .locator(".file-name")
      .evaluateAll((names) => names.filter((name) => name.scrollWidth > name.clientWidth).map((name) => name.textContent));
    expect(cut).toEqual([]);
    await page.context().close();
  });

  it("keeps Korean words whole on the getting-started card", async () => {
    const page = await newcomerInNewTeam(1280, "ko-KR");
    expect(await page.locator(".gs-title").textContent()).toBe("Tallowin에 오신 걸 환영해요");
    expect(await brokenWords(page, ".gs")).toEqual([]);
    await page.context().close();
  });
});

describe("stacking layers", () => {
  it("stacks the mention menu, search panel, file viewer and notification drawer as listed", async () => {
    const page = await adaOn("/c/c_general");
    await page.locator(".composer textarea").fill("@");
    await page.locator(".mention-menu").waitFor();
    expect([await styleOf(page, ".mention-menu", "z-index"), await styleOf(page, ".mention-menu", "max-height")]).toEqual(["10", "220px"]);
    await page.locator(".composer textarea").fill("");

    await page.getByLabel("Search messages").fill("launch");
    await page.locator(".search-panel").waitFor();
    expect(await styleOf(page, ".search-panel", "z-index")).toBe("60");
    await page.keyboard.press("Escape");

    await page.getByRole("button", { name: "Notifications" }).click();
    await page.locator(".qd-notif-drawer").waitFor();
    expect(await styleOf(page, ".qd-notif-backdrop", "z-index")).toBe("90");
    expect(await styleOf(page, ".qd-notif-drawer", "z-index")).toBe("91");
    expect(await styleOf(page, ".qd-notif-drawer", "width")).toBe("360px");
    await page.keyboard.press("Escape");

    await goInApp(page, "/c/c_launch");
    await openPicture(page);
    expect(await styleOf(page, ".fv-backdrop", "z-index")).toBe("80");
    expect(Number(await styleOf(page, ".qd-modal-pop.fv", "z-index"))).toBeGreaterThan(80);
    await page.context().close();
  });
});

describe("reduced motion", () => {
  it.each([
    ["no-preference", "qd-pop-in"],
    ["reduce", "none"],
  ] as const)("with %s, the search panel and the task popover animate: %s", async (reducedMotion, animation) => {
    const page = await adaOn("/board", { reducedMotion });
    await page.getByLabel("Search messages").fill("launch");
    await page.locator(".search-panel").waitFor();
    expect(await styleOf(page, ".search-panel", "animation-name")).toBe(animation);
    await page.keyboard.press("Escape");

    await openTask(page);
    await page.locator(".task-modal [aria-haspopup]").first().click();
    await page.locator(".tm-popover").waitFor();
    expect(await styleOf(page, ".tm-popover", "animation-name")).toBe(animation);
    await page.context().close();
  });
});
