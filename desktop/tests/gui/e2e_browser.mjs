// What the browser sides of the desktop end-to-end tests share: calls to the stand-in chat
// server on loopback, Debian's Chromium at the desktop window's size, and the command line of
// a helper. Every wait is bounded.
import { fileURLToPath, pathToFileURL } from "node:url";

export const TIMEOUT_MS = 60_000;
// The main window's size, so that what lies where in Chromium lies there in the window too.
export const VIEW = { width: 1200, height: 800 };
export const PASSWORD = "demo-password";
const webDir = fileURLToPath(new URL("../../../web/", import.meta.url));
const { chromium } = await import(pathToFileURL(`${webDir}node_modules/playwright-core/index.mjs`).href);

export function loopbackOrigin(text) {
  const url = new URL(text);
  if (url.hostname !== "127.0.0.1") throw new Error(`not a loopback origin: ${text}`);
  return url.origin;
}

export async function call(origin, method, path, body, token) {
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

/** The session token of a token-mode sign-in. */
export async function signIn(origin, email) {
  const { sessionToken } = await call(origin, "POST", "/api/auth/login", { email, password: PASSWORD, session: "token" });
  return sessionToken;
}

/**
 * Chromium with one page of the desktop window's size; signed in (cookie mode) when `email` is
 * given. Its scrollbars take room as the window's do, so a page taller than the window wraps its
 * text alike.
 */
export async function openBrowser(origin, email) {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    ignoreDefaultArgs: ["--hide-scrollbars"],
  });
  const context = await browser.newContext({ viewport: VIEW });
  if (email !== undefined) {
    const login = await context.request.post(`${origin}/api/auth/login`, { data: { email, password: PASSWORD } });
    if (!login.ok()) throw new Error(`the browser sign-in of ${email} answered ${login.status()}`);
  }
  const page = await context.newPage();
  page.setDefaultTimeout(TIMEOUT_MS);
  return { browser, page };
}

/** "NAME X Y": the centre of a laid-out element's box. */
export function centre(box, name) {
  if (box === null) throw new Error(`${name} is not laid out`);
  return `${name} ${Math.round(box.x + box.width / 2)} ${Math.round(box.y + box.height / 2)}`;
}

/**
 * Runs the command the arguments name, with its arity checked and its origin limited to
 * loopback. Exits 0 on success, 1 on failure, 2 on bad usage.
 */
export async function runCommand(helper, commands, arity) {
  const [name, ...args] = process.argv.slice(2);
  const command = Object.hasOwn(commands, name) ? commands[name] : undefined;
  if (command === undefined || args.length !== arity[name]) {
    process.stderr.write(`usage: node ${helper}.mjs ${Object.keys(commands).join("|")} ORIGIN ...\n`);
    process.exit(2);
  }
  try {
    await command([loopbackOrigin(args[0]), ...args.slice(1)]);
  } catch (error) {
    process.stderr.write(`${helper}: ${error instanceof Error ? error.message : String(error)}\n`);
    process.exit(1);
  }
}
