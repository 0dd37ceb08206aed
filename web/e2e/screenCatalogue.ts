import type { APIRequestContext, Locator, Page } from "playwright-core";
import { emitShellEvent } from "./harness.ts";

/** How the stand-in server keeps its accounts for a screen. */
export type AccountModel = "local" | "device-login" | "account-service";

/** One screen of the page as a person reaches it: where, as whom, and what they open there. */
export interface Screen {
  readonly name: string;
  readonly path: string;
  /** The person signed in (cookie session); nobody when absent. */
  readonly as?: string;
  readonly accounts?: AccountModel;
  /** Whether people may sign up with a new team (local accounts only). */
  readonly registrationOpen?: boolean;
  /** Runs the page as inside the desktop shell (the bridge of fakeShell.browser.js), signed in through the sign-in form. */
  readonly inShell?: boolean;
  /** Whether the screen has translated text, so it is taken in Korean too. */
  readonly korean?: boolean;
  /** Calls to the server, as the person signed in, before the page opens. */
  readonly prepare?: (api: APIRequestContext, origin: string) => Promise<void>;
  /** What is on screen once it has drawn. */
  readonly ready: (page: Page) => Locator;
  /** What the person opens or points at before the picture. */
  readonly open?: (page: Page) => Promise<void>;
  /** Taken in a tall window in the wide variants, for a page whose content runs long. */
  readonly tall?: boolean;
  /** Parts that differ on every run (a fresh device code), painted over. */
  readonly mask?: (page: Page) => Locator[];
  /** An answer the browser gets in place of the stand-in server's, for a state the stand-in never reaches. */
  readonly stub?: StubbedAnswer;
}

/** One request of the page (method and API path, without the query) and the answer it gets. */
export interface StubbedAnswer {
  readonly method: string;
  readonly path: string;
  readonly status: number;
  readonly body: unknown;
}

/** A list request that fails with a server error every time, retries included. */
const failing = (path: string): StubbedAnswer => ({ method: "GET", path, status: 502, body: {} });
/** A list's failure with its Retry, once the page has given up asking. */
const loadError = (scope: Page | Locator) => scope.locator(".load-error");

const ADA = "ada@example.com";
/** A person without a team, signed in by device code. */
const NEWCOMER = "newcomer@example.com";

const firstMessage = (page: Page) => page.locator(".conv-main .msg").first();
const shellTop = (page: Page) => page.locator(".shell-topbar");

/** Follows a sidebar link, as a person does, so the page changes screen without reloading. */
async function followSidebarLink(page: Page, path: string): Promise<void> {
  await openSidebar(page);
  const link = page.locator(`.sidebar a[href="${path}"]`);
  if (!(await link.isVisible())) await page.locator(".sidebar").getByRole("button", { name: "Show more" }).click();
  await link.click();
}

async function click(locator: Locator): Promise<void> {
  await locator.first().click();
}

/** Opens the drawer first when the sidebar sits behind the menu button (narrow windows). */
async function openSidebar(page: Page): Promise<void> {
  const hamburger = page.locator(".shell-hamburger");
  if (await hamburger.isVisible()) await hamburger.click();
}

export const screens: readonly Screen[] = [
  // Signed out.
  { name: "login", path: "/login", korean: true, ready: (page) => page.getByLabel("Password") },
  {
    name: "login-device",
    path: "/login",
    accounts: "device-login",
    korean: true,
    ready: (page) => page.locator(".auth-card"),
  },
  {
    name: "login-account-service",
    path: "/login",
    accounts: "account-service",
    korean: true,
    ready: (page) => page.getByTestId("tallowin-email-login"),
  },
  {
    name: "login-account-service-code",
    path: "/login",
    accounts: "account-service",
    korean: true,
    ready: (page) => page.getByTestId("tallowin-email-login"),
    open: async (page) => {
      await page.getByTestId("tallowin-email-login").click();
      await page.getByTestId("vorsanta-login-code").waitFor();
    },
    mask: (page) => [page.getByTestId("vorsanta-login-code")],
  },
  { name: "signup-workspace", path: "/signup", registrationOpen: true, ready: (page) => page.locator(".auth-card") },
  {
    name: "signup-account",
    path: "/signup",
    registrationOpen: true,
    ready: (page) => page.locator(".auth-card"),
    open: async (page) => {
      await page.getByLabel("Workspace name").fill("Rocket crew");
      await page.getByRole("button", { name: "Continue" }).click();
      await page.locator(".auth-kicker", { hasText: "Step 2" }).waitFor();
    },
  },
  {
    name: "signup-first-agent",
    path: "/signup",
    registrationOpen: true,
    ready: (page) => page.locator(".auth-card"),
    open: async (page) => {
      await page.getByLabel("Workspace name").fill("Rocket crew");
      await page.getByRole("button", { name: "Continue" }).click();
      await page.getByLabel("Full name").fill("Rita Newman");
      await page.getByLabel("handle").fill("rita");
      await page.getByLabel("Email").fill("rita@example.com");
      await page.getByLabel("Password").fill("a-long-password");
      await page.locator(".signup-actions button[type=submit]").click();
      await page.locator(".auth-kicker", { hasText: "Step 3" }).waitFor();
    },
  },
  { name: "invite-new-person", path: "/invite/invite-new-person", ready: (page) => page.locator(".invite-card") },
  { name: "invite-expired", path: "/invite/invite-expired", ready: (page) => page.locator(".invite-card") },
  { name: "invite-signed-in", path: "/invite/invite-ben-side", as: "ben@example.com", ready: (page) => page.locator(".invite-card") },
  {
    name: "new-team",
    path: "/new-team",
    as: NEWCOMER,
    accounts: "device-login",
    korean: true,
    ready: (page) => page.locator(".auth-card"),
  },

  // Conversations.
  { name: "channel-general", path: "/c/c_general", as: ADA, korean: true, ready: firstMessage },
  { name: "channel-launch", path: "/c/c_launch", as: ADA, korean: true, ready: firstMessage },
  { name: "channel-design", path: "/c/c_design", as: ADA, ready: firstMessage },
  { name: "dm-ben", path: "/d/m_ben", as: ADA, ready: firstMessage },
  {
    name: "channel-failed",
    path: "/c/c_general",
    as: ADA,
    korean: true,
    stub: failing("/conversations/c_general/messages"),
    ready: (page) => loadError(page.locator(".conv-main")),
  },
  { name: "dm-scout", path: "/d/m_scout", as: ADA, ready: (page) => page.locator(".conv-main") },
  {
    // The server refuses the direct conversation, as it does for someone else's bot.
    name: "dm-error",
    path: "/c/c_general",
    as: ADA,
    korean: true,
    ready: firstMessage,
    open: async (page) => {
      await page.route("**/api/conversations", (route) =>
        route.request().method() === "POST" ? route.fulfill({ status: 403, json: { error: "bot_dm_owner_only" } }) : route.fallback(),
      );
      await page.goto(new URL("/d/m_quill", page.url()).toString());
      await page.locator(".conv-wait[role='alert']").waitFor();
    },
  },
  {
    name: "thread-pane",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.locator(".replychip"));
      await page.locator(".thread-pane .msg").first().waitFor();
    },
  },
  {
    name: "thread-pane-failed",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await page.route(
        (url) => url.pathname === "/api/conversations/c_general/messages" && url.searchParams.has("parent_id"),
        (route) => route.fulfill({ status: 502, json: {} }),
      );
      await click(page.locator(".replychip"));
      await loadError(page.locator(".thread-pane")).waitFor({ timeout: 15_000 });
    },
  },
  {
    name: "pins-panel",
    path: "/c/c_launch",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.getByRole("button", { name: /Pinned messages/ }));
      await page.locator(".pins-panel").waitFor();
    },
  },
  {
    name: "channel-members",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.locator(".chan-head .ch-btn", { hasText: /\d/ }));
      await page.getByRole("dialog").waitFor();
    },
  },
  {
    name: "channel-settings",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.getByRole("button", { name: "Channel actions" }));
      await page.getByRole("menuitem", { name: "Rename channel" }).click();
      await page.getByRole("dialog").waitFor();
    },
  },
  {
    name: "channel-menu",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.getByRole("button", { name: "Channel actions" }));
      await page.getByRole("menuitem").first().waitFor();
    },
  },
  {
    name: "hover-bar",
    path: "/c/c_launch",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await page.locator(".conv-main .msg").last().hover();
      await page.locator(".msg-hoverbar").first().waitFor();
    },
  },
  {
    name: "row-focused",
    path: "/c/c_launch",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      // From the composer backwards by keys, as a person reaches the list, then one row up.
      await page.locator(".composer textarea").focus();
      for (let presses = 0; presses < 25; presses += 1) {
        if (await page.evaluate(() => document.activeElement?.classList.contains("ml-row") === true)) break;
        await page.keyboard.press("Shift+Tab");
      }
      await page.keyboard.press("ArrowUp");
      await page.locator(".ml-row:focus .msg-hoverbar").waitFor();
    },
  },
  {
    name: "send-failed",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await page.route("**/api/conversations/*/messages", (route) =>
        route.request().method() === "POST"
          ? route.fulfill({ status: 502, contentType: "application/json", body: "{}" })
          : route.fallback(),
      );
      await page.locator(".composer textarea").fill("This one will not go through");
      await page.locator(".composer textarea").press("Enter");
      await page.locator(".c-send-error").waitFor();
    },
  },
  {
    name: "hover-card",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await page.locator(".conv-main .msg-avatar").first().hover();
      await page.locator(".hover-card").waitFor();
    },
  },
  {
    name: "mention-menu",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await page.locator(".composer textarea").fill("@");
      await page.locator(".mention-menu").waitFor();
    },
  },
  {
    name: "file-viewer-image",
    path: "/c/c_launch",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.locator(".att-", { hasText: "sidebar-mock.png" }).or(page.getByRole("button", { name: /sidebar-mock\.png/ })));
      await page.locator(".fv").waitFor();
    },
  },
  {
    name: "file-viewer-text",
    path: "/c/c_launch",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.getByRole("button", { name: /\.md/ }));
      await page.locator(".fv").waitFor();
    },
  },

  // The frame's panels.
  {
    name: "search-panel",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await page.getByLabel("Search messages").fill("launch");
      await page.locator(".search-panel .search-row").first().waitFor();
    },
  },
  {
    name: "notification-drawer",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await page.getByRole("button", { name: "Notifications" }).click();
      await page.locator(".qd-notif-drawer").waitFor();
    },
  },
  {
    name: "notification-drawer-failed",
    path: "/c/c_general",
    as: ADA,
    stub: failing("/notifications"),
    ready: firstMessage,
    open: async (page) => {
      await page.getByRole("button", { name: "Notifications" }).click();
      await loadError(page).waitFor({ timeout: 15_000 });
    },
  },
  {
    name: "account-menu",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await click(page.locator(".topbar-end button", { hasText: "@ada" }));
      await page.getByRole("menuitem").first().waitFor();
    },
  },
  {
    name: "drawer-open",
    path: "/c/c_general",
    as: ADA,
    korean: true,
    ready: firstMessage,
    open: async (page) => {
      await openSidebar(page);
    },
  },
  {
    name: "new-workspace",
    path: "/c/c_general",
    as: ADA,
    ready: firstMessage,
    open: async (page) => {
      await openSidebar(page);
      await page.locator(".rail button[title*='workspace' i], .rail .ws-add").first().click();
      await page.getByRole("dialog").waitFor();
    },
  },
  {
    name: "getting-started",
    path: "/",
    as: NEWCOMER,
    accounts: "device-login",
    korean: true,
    prepare: async (api, origin) => {
      const reply = await api.post(`${origin}/api/workspaces`, { data: { name: "Rocket crew" } });
      if (!reply.ok()) throw new Error(`new workspace: ${reply.status()}`);
    },
    ready: (page) => page.locator(".gs"),
  },
  {
    name: "update-bar",
    path: "/c/c_general",
    as: ADA,
    inShell: true,
    korean: true,
    ready: firstMessage,
    open: async (page) => {
      await emitShellEvent(page, "shell://update", { version: "0.2.0" });
      await page.locator(".shell-statusbar").waitFor();
    },
  },
  {
    name: "shell-notice",
    path: "/c/c_general",
    as: ADA,
    inShell: true,
    korean: true,
    ready: firstMessage,
    open: async (page) => {
      await emitShellEvent(page, "shell://secret-down", {});
      await page.locator(".shell-notice").waitFor();
    },
  },
  { name: "welcome", tall: true, path: "/welcome", as: ADA, ready: shellTop },

  // Work.
  { name: "board", path: "/board", as: ADA, ready: (page) => page.locator(".kcard").first() },
  {
    name: "task-modal",
    path: "/board",
    as: ADA,
    ready: (page) => page.locator(".kcard").first(),
    open: async (page) => {
      await page.locator(".kcard").first().click();
      await page.locator(".task-modal").waitFor();
      await page
        .locator(".task-modal .tm-")
        .first()
        .waitFor({ state: "attached" })
        .catch(() => undefined);
    },
  },
  { name: "task-modal-unknown", path: "/board?task=task_gone", as: ADA, ready: loadError },
  {
    name: "task-modal-deliverables-failed",
    path: "/board?task=task_checklist",
    as: ADA,
    stub: failing("/tasks/task_checklist/artifacts"),
    ready: (page) => loadError(page.locator(".tm-deliverables-drop")),
  },
  {
    name: "task-popover",
    path: "/board",
    as: ADA,
    ready: (page) => page.locator(".kcard").first(),
    open: async (page) => {
      await page.locator(".kcard").first().click();
      await page.locator(".task-modal").waitFor();
      await page.locator(".task-modal [aria-haspopup]").first().click();
      await page.locator(".tm-popover").waitFor();
    },
  },
  { name: "goals", path: "/goals", as: ADA, ready: shellTop },
  {
    name: "goals-new",
    path: "/goals",
    as: ADA,
    ready: shellTop,
    open: async (page) => {
      await page.getByRole("button", { name: "New goal" }).click();
    },
  },

  // Oversight.
  { name: "approvals", path: "/approvals", as: ADA, ready: shellTop },
  { name: "needs-you", path: "/needs-you", as: ADA, ready: shellTop },
  { name: "approvals-failed", path: "/approvals", as: ADA, stub: failing("/approvals"), ready: loadError },
  { name: "needs-you-failed", path: "/needs-you", as: ADA, stub: failing("/needs-you"), ready: loadError },
  { name: "analytics", path: "/analytics", as: ADA, tall: true, ready: (page) => page.locator(".ana-card").first() },
  {
    // The automation page's sheet is loaded by then, and must leave the analytics cards alone.
    name: "analytics-after-automation",
    path: "/automation",
    as: ADA,
    ready: (page) => page.locator(".automation-page"),
    open: async (page) => {
      await followSidebarLink(page, "/analytics");
      await page.locator(".ana-card").first().waitFor();
    },
  },
  { name: "skills", path: "/skills", as: ADA, ready: shellTop },
  { name: "skills-failed", path: "/skills", as: ADA, stub: failing("/agents"), ready: loadError },
  { name: "files", path: "/files", as: ADA, ready: shellTop },

  // Agents.
  { name: "agent-scout", tall: true, path: "/agents/ag_scout", as: ADA, ready: shellTop },
  { name: "agent-quill", tall: true, path: "/agents/ag_quill", as: ADA, ready: shellTop },
  {
    name: "bots",
    path: "/bots",
    as: ADA,
    accounts: "account-service",
    korean: true,
    ready: (page) => page.getByTestId("bot-card-pip"),
  },
  {
    name: "bots-picker",
    path: "/bots",
    as: ADA,
    accounts: "account-service",
    korean: true,
    ready: (page) => page.getByTestId("bot-card-pip"),
    open: async (page) => {
      await page.getByTestId("bots-invite").click();
      await page.getByTestId("picker-row-bot_newt").click();
    },
  },

  // People.
  { name: "members-people", path: "/members", as: ADA, ready: shellTop },
  {
    name: "members-agents",
    path: "/members",
    as: ADA,
    ready: shellTop,
    open: async (page) => {
      await page.getByRole("tab", { name: /Agents/ }).click();
    },
  },
  {
    name: "members-invite",
    path: "/members",
    as: ADA,
    ready: shellTop,
    open: async (page) => {
      await page.getByRole("button", { name: "Invite teammate" }).click();
      await page.getByRole("dialog").waitFor();
    },
  },
  {
    name: "members-invite-no-link",
    path: "/members",
    as: ADA,
    stub: { method: "POST", path: "/auth/invite", status: 200, body: { emailSent: false } },
    ready: shellTop,
    open: async (page) => {
      await page.getByRole("button", { name: "Invite teammate" }).click();
      await page.getByLabel("Email").fill("kim@example.com");
      await page.getByRole("button", { name: "Send invite" }).click();
      await page.getByRole("dialog").getByRole("alert").waitFor();
    },
  },
  {
    name: "members-add-agent",
    path: "/members",
    as: ADA,
    ready: shellTop,
    open: async (page) => {
      await page.getByRole("button", { name: "Add agent" }).click();
      await page.getByRole("dialog").waitFor();
    },
  },
  { name: "org-chart", tall: true, path: "/org", as: ADA, ready: shellTop },
  { name: "org-chart-failed", path: "/org", as: ADA, stub: failing("/org"), ready: loadError },
  {
    name: "profile-panel",
    path: "/members",
    as: ADA,
    ready: shellTop,
    open: async (page) => {
      await page.getByTestId("member-row").filter({ hasText: "Ben Okafor" }).locator(".member-avatar-btn").click();
      await page.locator(".details-panel").waitFor();
    },
  },

  // Settings.
  { name: "settings", tall: true, path: "/settings", as: ADA, korean: true, ready: (page) => page.locator(".settings-page") },
  { name: "reports-open", path: "/reports", as: ADA, ready: (page) => page.locator(".reports-page") },
  { name: "reports-failed", path: "/reports", as: ADA, stub: failing("/reports"), ready: loadError },
  {
    name: "reports-handled",
    path: "/reports",
    as: ADA,
    ready: (page) => page.locator(".reports-page"),
    open: async (page) => {
      await page.getByRole("tab", { name: "Handled" }).click();
    },
  },

  // Automation and platform, one picture per section.
  ...(["Workflows", "Connectors", "Models & usage"] as const).map((section): Screen => ({
    name: `automation-${section.split(" ")[0]!.toLowerCase()}`,
    path: "/automation",
    tall: true,
    as: ADA,
    ready: (page) => page.locator(".automation-page"),
    open: async (page) => {
      await page.getByRole("group", { name: "Automation sections" }).getByRole("button", { name: section }).click();
    },
  })),
  {
    // A reply the section cannot draw: the screen shows its error inside the frame.
    name: "screen-error",
    path: "/platform",
    as: ADA,
    korean: true,
    ready: (page) => page.locator(".platform-page"),
    open: async (page) => {
      await page.route("**/api/pr-rooms", (route) => route.fulfill({ json: { rooms: [{ id: "pr_bad", title: { text: "not a text" } }] } }));
      await page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: "PR rooms" }).click();
      await page.locator(".screen-error").waitFor();
    },
  },
  ...(["Decisions", "Apps", "PR rooms", "Board stages", "Blueprints", "Run control", "Access"] as const).map((section): Screen => ({
    name: `platform-${section.toLowerCase().replace(" ", "-")}`,
    path: "/platform",
    tall: true,
    as: ADA,
    ready: (page) => page.locator(".platform-page"),
    open: async (page) => {
      await page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: section }).click();
    },
  })),
  ...(
    [
      ["PR rooms", "/pr-rooms"],
      ["Blueprints", "/team-blueprints"],
    ] as const
  ).map(([section, list]): Screen => ({
    name: `platform-${section.toLowerCase().replace(" ", "-")}-failed`,
    path: "/platform",
    as: ADA,
    stub: failing(list),
    ready: (page) => page.locator(".platform-page"),
    open: async (page) => {
      await page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: section }).click();
      await loadError(page).waitFor({ timeout: 15_000 });
    },
  })),
  {
    name: "platform-stage-dialog",
    path: "/platform",
    as: ADA,
    ready: (page) => page.locator(".platform-page"),
    open: async (page) => {
      await page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: "Board stages" }).click();
      await page.getByTestId("stage-card").first().getByRole("button", { name: "Configure" }).click();
      await page.getByRole("dialog").waitFor();
    },
  },
];
