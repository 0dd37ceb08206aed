import { parseCommandLine, USAGE } from "./cli.ts";
import { demoPeople } from "./seed.ts";
import { startServer } from "./server.ts";

const options = parseCommandLine(process.argv.slice(2));
if (!options.ok) {
  console.error(`devserver: ${options.error}\n${USAGE}`);
  process.exit(2);
}
const started = await startServer(options.value);
if (!started.ok) {
  console.error(`devserver: ${started.error}`);
  process.exit(1);
}
const server = started.value;
const accounts = options.value.accounts?.model === "account-service" ? "account service" : "local accounts";
console.log(`devserver: listening on ${server.origin} (${accounts}${options.value.testControls ? ", test controls on" : ""})`);
console.log(`devserver: demo accounts ${demoPeople.map((p) => p.email).join(", ")} (password in devserver/README.md)`);
for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.once(signal, () => {
    void server.close().then(() => process.exit(0));
  });
}
