// What the end-to-end scripts ask the stand-in chat server (started with --test-controls), on
// loopback only. Every call gives up after 10 s.
//
//   node e2e_devserver.mjs login ORIGIN EMAIL PASSWORD   the session token of a token-mode sign-in
//   node e2e_devserver.mjs bodies ORIGIN METHOD PATH     the logged bodies of those requests,
//                                                        one compact JSON text a line
//   node e2e_devserver.mjs whoami ORIGIN                 the e-mail of the session whose token
//                                                        is on standard input
//
// Exits 0 on success, 1 when the server failed or answered unexpectedly, 2 on bad usage.
const TIMEOUT_MS = 10_000;

function loopbackOrigin(text) {
  const url = new URL(text);
  if (url.hostname !== "127.0.0.1" && url.hostname !== "[::1]") throw new Error(`not a loopback origin: ${text}`);
  return url.origin;
}

async function call(origin, method, path, body, token) {
  const headers = {};
  if (body !== undefined) headers["content-type"] = "application/json";
  if (token !== undefined) headers.authorization = `Bearer ${token}`;
  const response = await fetch(`${origin}${path}`, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(TIMEOUT_MS),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
  return text === "" ? undefined : JSON.parse(text);
}

async function requestLog(origin) {
  const reply = await call(origin, "GET", "/__test/requests");
  return reply.requests;
}

const commands = {
  async login([origin, email, password]) {
    const reply = await call(loopbackOrigin(origin), "POST", "/api/auth/login", { email, password, session: "token" });
    if (typeof reply?.sessionToken !== "string") throw new Error("the sign-in gave no session token");
    process.stdout.write(`${reply.sessionToken}\n`);
  },
  async whoami([origin]) {
    const chunks = [];
    for await (const chunk of process.stdin) chunks.push(chunk);
    const token = Buffer.concat(chunks).toString("utf8").trim();
    if (token === "") throw new Error("no token on standard input");
    const reply = await call(loopbackOrigin(origin), "GET", "/api/me", undefined, token);
    process.stdout.write(`${reply.user.email}\n`);
  },
  async bodies([origin, method, path]) {
    for (const entry of await requestLog(loopbackOrigin(origin))) {
      if (entry.method === method && entry.path === path && entry.body !== undefined) {
        process.stdout.write(`${JSON.stringify(entry.body)}\n`);
      }
    }
  },
};

const ARITY = { login: 3, bodies: 3, whoami: 1 };
const [name, ...args] = process.argv.slice(2);
const command = Object.hasOwn(commands, name) ? commands[name] : undefined;
if (command === undefined || args.length !== ARITY[name]) {
  process.stderr.write("usage: node e2e_devserver.mjs login|bodies|whoami ORIGIN ...\n");
  process.exit(2);
}
try {
  await command(args);
} catch (error) {
  process.stderr.write(`e2e_devserver: ${error instanceof Error ? error.message : String(error)}\n`);
  process.exit(1);
}
