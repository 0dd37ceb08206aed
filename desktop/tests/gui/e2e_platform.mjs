// The browser side of the desktop audit-export test: an audit event of Ada's on the stand-in chat
// server, and where the controls that lead to the export lie in a window of the desktop's size,
// read in Debian's Chromium. Loopback only; every wait is bounded.
//
//   node e2e_platform.mjs prepare ORIGIN NAME   a service account NAME created by Ada, so the
//                                               audit log holds its creation
//   node e2e_platform.mjs layout ORIGIN         the centres of "Show more", "Platform", the
//                                               "Access" tab and "Export audit CSV" in a 1200x800
//                                               view, each reached by clicking the one before,
//                                               as "NAME X Y" lines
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

async function centre(locator, name) {
  await locator.waitFor();
  const box = await locator.boundingBox();
  if (box === null) throw new Error(`${name} is not laid out`);
  return `${name} ${Math.round(box.x + box.width / 2)} ${Math.round(box.y + box.height / 2)}`;
}

const commands = {
  async prepare([origin, name]) {
    const { sessionToken } = await call(origin, "POST", "/api/auth/login", {
      email: "ada@example.com",
      password: PASSWORD,
      session: "token",
    });
    await call(origin, "POST", "/api/enterprise/service-accounts", { name, scopes: ["workflows.read"] }, sessionToken);
  },
  async layout([origin]) {
    const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
    try {
      const context = await browser.newContext({ viewport: VIEW });
      const login = await context.request.post(`${origin}/api/auth/login`, { data: { email: "ada@example.com", password: PASSWORD } });
      if (!login.ok()) throw new Error(`the browser sign-in answered ${login.status()}`);
      const page = await context.newPage();
      page.setDefaultTimeout(TIMEOUT_MS);
      await page.goto(`${origin}/`);
      const steps = [
        ["more", page.getByRole("button", { name: "Show more" })],
        ["platform", page.getByRole("link", { name: "Platform" })],
        ["access", page.getByRole("group", { name: "Platform sections" }).getByRole("button", { name: "Access" })],
        ["export", page.getByRole("button", { name: "Export audit CSV" })],
      ];
      const lines = [];
      for (const [name, locator] of steps) {
        lines.push(await centre(locator, name));
        if (name !== "export") await locator.click();
      }
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await browser.close();
    }
  },
};

const ARITY = { prepare: 2, layout: 1 };
const [name, ...args] = process.argv.slice(2);
const command = Object.hasOwn(commands, name) ? commands[name] : undefined;
if (command === undefined || args.length !== ARITY[name]) {
  process.stderr.write("usage: node e2e_platform.mjs prepare ORIGIN NAME | layout ORIGIN\n");
  process.exit(2);
}
try {
  await command([loopbackOrigin(args[0]), ...args.slice(1)]);
} catch (error) {
  process.stderr.write(`e2e_platform: ${error instanceof Error ? error.message : String(error)}\n`);
  process.exit(1);
}
