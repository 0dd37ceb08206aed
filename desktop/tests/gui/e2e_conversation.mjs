// The browser side of the desktop conversation test: a channel prepared on the stand-in chat
// server, where its controls lie in a window of the desktop's size, and another person reading
// the channel live in Debian's Chromium. Loopback only; every wait is bounded.
//
//   node e2e_conversation.mjs prepare ORIGIN              a new channel of Ben's with Ada in it and
//                                                         one message with a PDF and an HTML page
//                                                         attached; prints its id
//   node e2e_conversation.mjs layout ORIGIN CHANNEL       where the composer and the attached HTML
//                                                         page lie in a 1200x800 view of the
//                                                         channel, as "NAME X Y" lines
//   node e2e_conversation.mjs watch ORIGIN CHANNEL TEXT PNG
//                                                         Ben reads the channel, prints "watching",
//                                                         waits for a message with TEXT to arrive
//                                                         live and saves a screenshot to PNG
//
// Exits 0 on success, 1 on failure, 2 on bad usage.
import { fileURLToPath, pathToFileURL } from "node:url";

const TIMEOUT_MS = 60_000;
const VIEW = { width: 1200, height: 800 };
const PASSWORD = "demo-password";
const webDir = fileURLToPath(new URL("../../../web/", import.meta.url));
const { chromium } = await import(pathToFileURL(`${webDir}node_modules/playwright-core/index.mjs`).href);

function loopbackOrigin(text) {
  const url = new URL(text);
  if (url.hostname !== "127.0.0.1") throw new Error(`not a loopback origin: ${text}`);
  return url.origin;
}

async function call(origin, method, path, body, token) {
  const headers = { "content-type": "application/json" };
  if (token !== undefined) headers.authorization = `Bearer ${token}`;
  const response = await fetch(`${origin}${path}`, {
    method,
    headers,
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(10_000),
  });
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
  return response.json();
}

// A browser page signed in (cookie mode) as `email`, showing the channel.
async function channelPage(origin, email, channelId) {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
  const context = await browser.newContext({ viewport: VIEW });
  const login = await context.request.post(`${origin}/api/auth/login`, { data: { email, password: PASSWORD } });
  if (!login.ok()) throw new Error(`the browser sign-in of ${email} answered ${login.status()}`);
  const page = await context.newPage();
  page.setDefaultTimeout(TIMEOUT_MS);
  await page.goto(`${origin}/c/${encodeURIComponent(channelId)}`);
  await page.locator(".att-file").first().waitFor();
  return { browser, page };
}

function centre(box, name) {
  if (box === null) throw new Error(`${name} is not laid out`);
  return `${name} ${Math.round(box.x + box.width / 2)} ${Math.round(box.y + box.height / 2)}`;
}

const commands = {
  async prepare([origin]) {
    const { sessionToken: ben } = await call(origin, "POST", "/api/auth/login", {
      email: "ben@example.com",
      password: PASSWORD,
      session: "token",
    });
    const channel = await call(origin, "POST", "/api/conversations", { kind: "channel", name: "desktop-check" }, ben);
    await call(origin, "POST", `/api/conversations/${channel.id}/members`, { memberIds: ["m_ada"] }, ben);
    await call(
      origin,
      "POST",
      `/api/conversations/${channel.id}/messages`,
      {
        bodyMd: "The plan and the landing page, for review.",
        attachments: [
          { url: "/api/files/file_launch_plan/launch-plan.pdf" },
          { url: "/api/files/file_landing/landing-page.html" },
        ],
      },
      ben,
    );
    process.stdout.write(`${channel.id}\n`);
  },
  async layout([origin, channelId]) {
    const { browser, page } = await channelPage(origin, "ada@example.com", channelId);
    try {
      const lines = [
        centre(await page.getByRole("textbox", { name: "Message" }).boundingBox(), "composer"),
        centre(await page.locator(".att-file", { hasText: "landing-page.html" }).boundingBox(), "html"),
      ];
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await browser.close();
    }
  },
  async watch([origin, channelId, text, picture]) {
    const { browser, page } = await channelPage(origin, "ben@example.com", channelId);
    try {
      process.stdout.write("watching\n");
      await page.locator(".msg", { hasText: text }).waitFor();
      await page.screenshot({ path: picture });
    } finally {
      await browser.close();
    }
  },
};

const ARITY = { prepare: 1, layout: 2, watch: 4 };
const [name, ...args] = process.argv.slice(2);
const command = Object.hasOwn(commands, name) ? commands[name] : undefined;
if (command === undefined || args.length !== ARITY[name]) {
  process.stderr.write("usage: node e2e_conversation.mjs prepare|layout|watch ORIGIN ...\n");
  process.exit(2);
}
try {
  await command([loopbackOrigin(args[0]), ...args.slice(1)]);
} catch (error) {
  process.stderr.write(`e2e_conversation: ${error instanceof Error ? error.message : String(error)}\n`);
  process.exit(1);
}
