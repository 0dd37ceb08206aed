import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Locator, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import {
  clearRequests,
  closeOpened,
  launchBrowser,
  newPage,
  requestsTo,
  startDevserver,
  transitionsDone,
  type Devserver,
} from "./harness.ts";

const PASSWORD = "demo-password";
const SHOTS = resolve(__dirname, "../../build/screenshots/conversations");

let browser: Browser;
let server: Devserver;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  [browser, server] = await Promise.all([launchBrowser(), startDevserver()]);
});
afterAll(() => closeOpened(browser, server));
// Each case reads only the requests it made.
beforeEach(() => clearRequests(server));

/** A fresh context signed in by password, showing `path`. */
async function signedIn(email: string, path: string, viewport = { width: 1280, height: 820 }): Promise<Page> {
  const page = await newPage(browser);
  await page.setViewportSize(viewport);
  await page.goto(`${server.origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
  await page.goto(`${server.origin}${path}`);
  await page.locator(".chan-head").waitFor();
  return page;
}

const composerOf = (scope: Page | Locator) => scope.getByLabel("Message", { exact: true });

async function send(scope: Page | Locator, text: string): Promise<void> {
  const box = composerOf(scope);
  await box.fill(text);
  await box.press("Enter");
}

/** The confirmed row of a message with this text, in the main list (not the thread pane). */
function rowWith(page: Page, text: string): Locator {
  return confirmedRow(page.locator(".conv-main"), text);
}

/** A row the server has confirmed (an unsent copy may show beside it for a moment). */
function confirmedRow(scope: Locator, text: string): Locator {
  return scope.locator(".msg:not(.pending)").filter({ hasText: text }).last();
}

/** Hovers a row and presses one of its hover-bar actions. */
async function rowAction(page: Page, text: string, action: string): Promise<void> {
  const row = rowWith(page, text);
  await row.hover();
  await row.locator(".msg-hoverbar").getByTitle(action, { exact: true }).click();
}

/** Posts a message through the REST interface, signed in as `email` in a context of its own. */
async function postAs(email: string, conversationId: string, bodyMd: string): Promise<void> {
  const context = await browser.newContext();
  try {
    const login = await context.request.post(`${server.origin}/api/auth/login`, { data: { email, password: PASSWORD } });
    expect(login.ok()).toBe(true);
    const posted = await context.request.post(`${server.origin}/api/conversations/${conversationId}/messages`, { data: { bodyMd } });
    expect(posted.ok()).toBe(true);
  } finally {
    await context.close();
  }
}

/**
 * Waits until the list's scroll position, height and drawn rows have held for `frames` animation
 * frames in a row. The first show scrolls to the bottom for some frames, and a row first measured
 * above the view moves the scroll position by its change of size, so that the view keeps still.
 */
function scrollAtRest(list: Locator, frames = 15): Promise<void> {
  return list.evaluate(
    (box, still) =>
      new Promise<void>((done) => {
        let last = "";
        let held = 0;
        const look = () => {
          const rows = box.querySelectorAll(".ml-row");
          const now = [box.scrollTop, box.scrollHeight, rows.length, rows[0]?.getBoundingClientRect().top].join(" ");
          held = now === last ? held + 1 : 0;
          last = now;
          if (held >= still) done();
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
    frames,
  );
}

const closeAll = (...pages: Page[]) => Promise.all(pages.map((page) => page.context().close()));

const shot = (page: Page, name: string) => page.screenshot({ path: resolve(SHOTS, `${name}.png`) });

describe("live exchange", () => {
  it("two people talk in a channel, a direct conversation and a thread", async () => {
    const [ada, ben] = await Promise.all([signedIn("ada@example.com", "/c/c_general"), signedIn("ben@example.com", "/c/c_general")]);

    await send(ada, "Morning, Ben — the channel works live");
    await rowWith(ben, "the channel works live").waitFor();
    await send(ben, "Seen it, Ada");
    await rowWith(ada, "Seen it, Ada").waitFor();

    await rowAction(ada, "the channel works live", "Reply in thread");
    const adaThread = ada.getByRole("complementary", { name: "Thread" });
    await send(adaThread, "A reply in the thread");
    await confirmedRow(adaThread, "A reply in the thread").waitFor();
    await rowWith(ben, "the channel works live").locator(".replychip").click();
    const benThread = ben.getByRole("complementary", { name: "Thread" });
    await confirmedRow(benThread, "A reply in the thread").waitFor();
    await send(benThread, "And one back");
    await confirmedRow(adaThread, "And one back").waitFor();
    expect(await adaThread.locator(".th-sub").textContent()).toBe("2 replies");
    await shot(ada, "thread");
    await ada.setViewportSize({ width: 720, height: 820 });
    // The sidebar slides away into its drawer first.
    await transitionsDone(ada);
    await shot(ada, "thread-narrow");
    await ada.setViewportSize({ width: 1280, height: 820 });

    await Promise.all([ada.goto(`${server.origin}/d/m_ben`), ben.goto(`${server.origin}/d/m_ada`)]);
    await send(ada, "Only for you, Ben");
    await rowWith(ben, "Only for you, Ben").waitFor();
    await send(ben, "Thanks, Ada");
    await rowWith(ada, "Thanks, Ada").waitFor();
    expect(await composerOf(ben).getAttribute("placeholder")).toBe("Message Ada Lovelace");
    await shot(ben, "direct");
    await closeAll(ada, ben);
  });
});

describe("message actions", () => {
  it("edit, react, pin, delete and mark-unread show in the other context", async () => {
    const [ada, ben, benElsewhere] = await Promise.all([
      signedIn("ada@example.com", "/c/c_design"),
      signedIn("ben@example.com", "/c/c_design"),
      signedIn("ben@example.com", "/c/c_general"),
    ]);
    await send(ada, "A first draft of the plan");
    await send(ada, "This one will go away");
    await rowWith(ben, "This one will go away").waitFor();

    await rowAction(ada, "A first draft of the plan", "Edit");
    const editor = rowWith(ada, "A first draft of the plan").locator("textarea");
    await editor.fill("The final plan");
    await rowWith(ada, "The final plan").getByRole("button", { name: "Save" }).click();
    await rowWith(ben, "The final plan").locator(".edited").waitFor();

    await rowAction(ben, "The final plan", "React 🎉");
    await rowWith(ada, "The final plan").getByRole("button", { name: "🎉 reacted by Ben Okafor" }).waitFor();

    await rowAction(ada, "The final plan", "Pin to channel");
    await ben.getByRole("button", { name: "Pinned messages (1)" }).waitFor();

    ada.once("dialog", (dialog) => void dialog.accept());
    await rowAction(ada, "This one will go away", "Delete");
    await rowWith(ben, "This one will go away").waitFor({ state: "detached" });

    const unreadBadge = benElsewhere.locator('a[href="/c/c_design"] .sb-badge');
    expect(await unreadBadge.count()).toBe(0);
    await rowAction(ben, "The final plan", "Mark unread from here");
    await unreadBadge.waitFor();
    await closeAll(ada, ben, benElsewhere);
  });
});

describe("messages that fail to load", () => {
  const failMessagesOf = (conversationId: string) =>
    server.control("POST", "/faults", { path: `/api/conversations/${conversationId}/messages`, method: "GET", status: 502 });
  /** The failure in place of a list, once the page has given up asking. */
  const failureIn = (scope: Locator) => scope.locator(".load-error[role='alert']");

  it("a channel says so in place of its list, and stays unread until its messages were shown", async () => {
    const ada = await signedIn("ada@example.com", "/c/c_general");
    const link = (path: string) => ada.locator(`.sidebar a[href="${path}"]`);
    const unread = link("/c/c_release").locator(".sb-badge");
    const reads = () => requestsTo(server, "POST", "/api/conversations/c_release/read");
    try {
      // Written where nobody reads it, so every read of the channel is Ada's.
      await postAs("chen@example.com", "c_release", "A release note Ada has not read");
      await unread.waitFor();
      await failMessagesOf("c_release");
      await link("/c/c_release").click();
      const main = ada.locator(".conv-main");
      await failureIn(main).waitFor();
      expect(await failureIn(main).textContent()).toBe("Server error (502). Try again.Retry");
      expect(await main.locator(".msg").count()).toBe(0);
      expect(await reads()).toEqual([]);
      await shot(ada, "messages-failed");
      // Back in another channel, the sidebar still counts it.
      await link("/c/c_general").click();
      await ada.locator('.sidebar a.active[href="/c/c_general"]').waitFor();
      expect(await unread.isVisible()).toBe(true);

      await server.control("DELETE", "/faults");
      await link("/c/c_release").click();
      await rowWith(ada, "A release note Ada has not read").waitFor();
      await expect.poll(async () => (await reads()).length).toBeGreaterThan(0);
      await link("/c/c_general").click();
      await ada.locator('.sidebar a.active[href="/c/c_general"]').waitFor();
      expect(await unread.count()).toBe(0);
    } finally {
      await server.control("DELETE", "/faults");
      await closeAll(ada);
    }
  });

  it("a thread says so with Retry in place of its root and replies", async () => {
    const page = await signedIn("ada@example.com", "/c/c_general");
    try {
      const chip = page.locator(".conv-main .replychip").first();
      await chip.waitFor();
      await failMessagesOf("c_general");
      await chip.click();
      const pane = page.getByRole("complementary", { name: "Thread" });
      await failureIn(pane).waitFor();
      expect(await pane.locator(".msg").count()).toBe(0);

      await server.control("DELETE", "/faults");
      await failureIn(pane).getByRole("button", { name: "Retry" }).click();
      // The root and, under it, its replies.
      await pane.locator(".msg").nth(1).waitFor();
    } finally {
      await server.control("DELETE", "/faults");
      await closeAll(page);
    }
  });
});

describe("message actions by keyboard", () => {
  /** The message id of the row the focus is in, and whether the focus is on the row itself. */
  const focusOf = (page: Page) =>
    page.evaluate(() => {
      const active = document.activeElement;
      const row = active?.closest(".ml-row");
      return { id: row?.querySelector(".msg")?.getAttribute("data-message-id") ?? null, onRow: row === active && row !== null };
    });
  const activeName = (page: Page) =>
    page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.getAttribute("title") ?? null);
  /** Presses a key until the focus is where `reached` says, at most `limit` times. */
  async function pressUntil(page: Page, key: string, reached: () => Promise<boolean>, limit = 25): Promise<void> {
    for (let presses = 0; presses < limit; presses += 1) {
      if (await reached()) return;
      await page.keyboard.press(key);
    }
    throw new Error(`${key} pressed ${limit} times without reaching the focus asked for`);
  }

  it("from the composer a person reaches the rows, moves between them, reacts and edits, all by keys", async () => {
    const page = await signedIn("ada@example.com", "/c/c_design");
    await send(page, "A row for the keys, first");
    await send(page, "A row for the keys, second");
    await rowWith(page, "A row for the keys, second").waitFor();
    const firstId = await rowWith(page, "A row for the keys, first").getAttribute("data-message-id");
    const secondId = await rowWith(page, "A row for the keys, second").getAttribute("data-message-id");

    // The composer keeps the focus after a send; backwards from it the list is reached at its newest row.
    await pressUntil(page, "Shift+Tab", async () => (await focusOf(page)).onRow);
    expect((await focusOf(page)).id).toBe(secondId);
    await rowWith(page, "A row for the keys, second").locator(".msg-hoverbar").waitFor();

    await page.keyboard.press("ArrowUp");
    expect(await focusOf(page)).toEqual({ id: firstId, onRow: true });
    const first = rowWith(page, "A row for the keys, first");
    await first.locator(".msg-hoverbar").waitFor();
    expect(await page.locator(".conv-main .msg-hoverbar").count()).toBe(1);
    await shot(page, "row-focused");

    // Its actions come first after the row.
    await page.keyboard.press("Tab");
    expect(await activeName(page)).toBe("React 👍");
    await page.keyboard.press("Enter");
    await first.getByRole("button", { name: "👍 reacted by you" }).waitFor();

    await page.keyboard.press("Escape");
    expect(await focusOf(page)).toEqual({ id: firstId, onRow: true });
    await pressUntil(page, "Tab", async () => (await activeName(page)) === "Edit");
    await page.keyboard.press("Enter");
    expect(await activeName(page)).toBe("Edit message");
    await page.keyboard.press("End");
    await page.keyboard.type(", edited by keys");
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Save");
    await page.keyboard.press("Enter");
    await rowWith(page, "A row for the keys, first, edited by keys").waitFor();
    // The editor closed; the focus is back on its row, where the list keys go on.
    await expect.poll(() => focusOf(page)).toEqual({ id: firstId, onRow: true });
    await page.keyboard.press("End");
    await expect.poll(() => focusOf(page)).toEqual({ id: secondId, onRow: true });
    await closeAll(page);
  });

  it("Home and End reach rows far out of view, and the focus stays with its message while older pages come in front", async () => {
    await server.control("POST", "/long-conversation", { count: 160 });
    const page = await signedIn("ada@example.com", "/c/c_long");
    const list = page.getByTestId("message-list");
    await list.locator(".msg").first().waitFor();
    await list.locator('.msg[data-message-id="msg_long_160"]').waitFor();
    // The first show keeps jumping to the bottom for a few frames.
    await scrollAtRest(list);
    await list.locator('.ml-row[tabindex="0"]').focus();
    expect((await focusOf(page)).id).toBe("msg_long_160");

    await page.keyboard.press("Home");
    await expect.poll(async () => (await focusOf(page)).id).toBe("msg_long_111");
    const focused = list.locator(".ml-row:focus");
    await expect.poll(() => focused.locator(".msg-hoverbar").count()).toBe(1);
    // Older pages come in front of it meanwhile; the focus stays with its message.
    await expect.poll(() => list.locator('.msg[data-message-id="msg_long_110"]').count()).toBe(1);
    expect((await focusOf(page)).id).toBe("msg_long_111");

    await page.keyboard.press("End");
    await expect.poll(async () => (await focusOf(page)).id).toBe("msg_long_160");
    await expect.poll(() => focused.isVisible()).toBe(true);
    await page.keyboard.press("ArrowUp");
    expect((await focusOf(page)).id).toBe("msg_long_159");
    await closeAll(page);
  });
});

describe("older pages", () => {
  it("scrolling up loads older messages and the first one stays put", async () => {
    await server.control("POST", "/long-conversation", { count: 160 });
    const page = await signedIn("ada@example.com", "/c/c_long");
    const list = page.getByTestId("message-list");
    await list.locator(".msg").first().waitFor();
    const loads = async () => (await requestsTo(server, "GET", "/api/conversations/c_long/messages")).length;

    // Just above the trigger line no page is asked for; the oldest loaded message is measured there.
    // The first show keeps jumping to the bottom for a few frames, and the rows first measured above
    // the view move the scroll position by their change of size: the scroll is repeated until it holds.
    const oldest = list.locator('.ml-row[data-index="0"] .msg');
    await expect
      .poll(async () => {
        await list.evaluate((element) => element.scrollTo({ top: 300 }));
        await scrollAtRest(list);
        return { scrollTop: await list.evaluate((element) => element.scrollTop), oldestShown: await oldest.count() };
      })
      .toEqual({ scrollTop: 300, oldestShown: 1 });
    const before = await loads();
    const oldestId = await oldest.getAttribute("data-message-id");
    const top = (await oldest.boundingBox())?.y ?? Number.NaN;

    // Past it the older page comes in front; the view keeps still, so the message only moves by the scroll.
    await list.evaluate((element) => element.scrollBy({ top: -100 }));
    await expect.poll(loads).toBeGreaterThan(before);
    await page.locator(".ml-loading-older").waitFor({ state: "detached" });
    await scrollAtRest(list);
    const same = list.locator(`.msg[data-message-id="${String(oldestId)}"]`);
    const sameRow = list.locator(".ml-row", { has: page.locator(`.msg[data-message-id="${String(oldestId)}"]`) });
    expect(Number(await sameRow.getAttribute("data-index"))).toBeGreaterThan(0);
    expect(Math.abs(((await same.boundingBox())?.y ?? Number.NaN) - (top + 100))).toBeLessThanOrEqual(2);
    await closeAll(page);
  });

  it("a reader scrolled up stays put when someone else writes, and their own message takes them down", async () => {
    await server.control("POST", "/long-conversation", { count: 160 });
    const ada = await signedIn("ada@example.com", "/c/c_long");
    const ben = await signedIn("ben@example.com", "/c/c_long");
    const list = ada.getByTestId("message-list");
    await list.locator(".msg").first().waitFor();
    await scrollAtRest(list);
    const fromBottom = () => list.evaluate((box) => box.scrollHeight - box.scrollTop - box.clientHeight);

    await list.evaluate((box) => box.scrollBy({ top: -300 }));
    await scrollAtRest(list);
    const held = list.locator(".msg").nth(2);
    const heldId = await held.getAttribute("data-message-id");
    const heldTop = (await held.boundingBox())?.y;
    await send(ben, "A word from Ben while Ada reads back");
    await rowWith(ada, "A word from Ben while Ada reads back").waitFor({ state: "attached" });
    await scrollAtRest(list);
    expect((await list.locator(`.msg[data-message-id="${String(heldId)}"]`).boundingBox())?.y).toBe(heldTop);
    expect(await fromBottom()).toBeGreaterThan(250);

    await send(ada, "A reply of Ada herself");
    await expect.poll(fromBottom).toBeLessThan(2);
    await expect.poll(() => rowWith(ada, "A reply of Ada herself").isVisible()).toBe(true);
    await closeAll(ada, ben);
  });
});

describe("attachments and drafts", () => {
  it("an uploaded file goes with the message and opens in the file viewer", async () => {
    const [ada, ben] = await Promise.all([signedIn("ada@example.com", "/c/c_release"), signedIn("chen@example.com", "/c/c_release")]);
    await ada.getByLabel("Attach files").setInputFiles({
      name: "release-notes.md",
      mimeType: "text/markdown",
      buffer: Buffer.from("# Release notes\n\n- faster start\n- **fewer** crashes\n"),
    });
    await ada.locator(".c-chip").filter({ hasText: "release-notes.md" }).waitFor();
    await send(ada, "Notes for the release");
    await rowWith(ben, "Notes for the release").locator(".att-file").click();
    const viewer = ben.locator(".fv");
    await viewer.getByText("release-notes.md").first().waitFor();
    await viewer.getByText("fewer").waitFor();
    await shot(ben, "file-viewer");
    await closeAll(ada, ben);
  });

  it("in the file viewer the arrows stay with a focused video, and Escape closes from inside a PDF or HTML frame", async () => {
    const page = await signedIn("ben@example.com", "/c/c_launch");
    const viewer = page.locator(".fv");
    const meta = viewer.locator(".fv-meta");
    await rowWith(page, "Demo clip").locator(".att-file").filter({ hasText: "demo-clip.webm" }).click();
    await meta.filter({ hasText: "1 of 3" }).waitFor();
    await viewer.locator("video.fv-video").focus();
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    expect(await meta.textContent()).toContain("1 of 3");
    await viewer.getByRole("button", { name: "Next (→)" }).focus();
    await page.keyboard.press("ArrowRight");
    await meta.filter({ hasText: "2 of 3" }).waitFor();
    await page.keyboard.press("Escape");
    await viewer.waitFor({ state: "detached" });

    for (const [text, name] of [
      ["Mocks and the plan are attached.", "launch-plan.pdf"],
      ["the landing page draft", "landing-page.html"],
    ] as const) {
      await rowWith(page, text).locator(".att-file").filter({ hasText: name }).click();
      const frame = viewer.locator("iframe.fv-iframe");
      await frame.waitFor();
      await frame.click();
      await page.waitForFunction(() => !(document.activeElement instanceof HTMLIFrameElement));
      await page.keyboard.press("Escape");
      await viewer.waitFor({ state: "detached" });
    }
    await closeAll(page);
  });

  it("a draft survives a reload; Control+K in it makes a link instead of searching", async () => {
    const page = await signedIn("ben@example.com", "/c/c_general");
    await composerOf(page).fill("half a thought, kept");
    await page.reload();
    await page.locator(".chan-head").waitFor();
    expect(await composerOf(page).inputValue()).toBe("half a thought, kept");
    await composerOf(page).press("End");
    await composerOf(page).press("Control+k");
    expect(await composerOf(page).inputValue()).toBe("half a thought, kept[text](url)");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Message");
    await closeAll(page);
  });
});

describe("channel dialogs", () => {
  it("settings rename the topic, members add an agent, the pins panel lists the pins", async () => {
    const page = await signedIn("ada@example.com", "/c/c_design");
    await page.getByRole("button", { name: "Channel actions" }).click();
    await page.getByRole("menuitem", { name: "Rename channel" }).click();
    await page.getByLabel("Topic").fill("Screens and the flows between them");
    await page.getByRole("button", { name: "Save" }).click();
    await page.locator(".ch-meta").filter({ hasText: "Screens and the flows between them" }).waitFor();

    await page
      .locator(".ch-right")
      .getByRole("button", { name: /members$/ })
      .click();
    await page.getByText("Agents you can add").waitFor();
    await page.getByRole("button", { name: "Add", exact: true }).first().click();
    await page.getByText("Agents you can add").waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Close", exact: true }).click();
    await page.locator(".ch-right").getByRole("button", { name: "4 members" }).waitFor();

    // A pin of its own, beside any that other cases made in the channel.
    await send(page, "A plan worth pinning");
    await rowAction(page, "A plan worth pinning", "Pin to channel");
    await rowWith(page, "A plan worth pinning").locator(".msg-pinned").waitFor();
    await page.getByRole("button", { name: /^Pinned messages \(\d+\)$/ }).click();
    await page.getByRole("dialog", { name: "Pinned messages" }).getByText("A plan worth pinning").waitFor();
    await shot(page, "pins");
    // The channel's pins as the case found them, for the cases that count them.
    await page.getByRole("button", { name: "Close pinned messages" }).click();
    await rowAction(page, "A plan worth pinning", "Unpin from channel");
    await rowWith(page, "A plan worth pinning").locator(".msg-pinned").waitFor({ state: "detached" });
    await closeAll(page);
  });
});

describe("agents", () => {
  it("a mention of an agent shows its run pill, then the agent's reply", async () => {
    await server.control("POST", "/agent-runs", { finishAfterMs: 6000, errors: [], reply: true });
    const page = await signedIn("ada@example.com", "/c/c_launch", { width: 1280, height: 1500 });
    await page.locator(".conv-main .msg").first().waitFor();
    await send(page, "@scout can you **summarise** the launch plan for `v2`?");
    const pill = page.locator(".thinking-pill").filter({ hasText: "Scout" });
    await pill.filter({ hasText: /Scout is (reading the thread|drafting a reply)/ }).waitFor();
    await pill.filter({ hasText: "Scout is thinking" }).waitFor();
    await shot(page, "channel");
    await rowWith(page, "I read the thread and nothing is blocking").waitFor();
    await pill.waitFor({ state: "detached" });

    // A run that ends with a blocked reply leaves a failure pill in plain words.
    await server.control("POST", "/agent-runs", { finishAfterMs: 500, errors: ["output rejected: empty_body"] });
    await send(page, "@scout one more, please");
    await page.locator(".thinking-pill").filter({ hasText: "Scout returned an empty reply" }).waitFor();
    await server.control("POST", "/agent-runs", { finishAfterMs: 4000, errors: [] });
    await closeAll(page);
  });
});
