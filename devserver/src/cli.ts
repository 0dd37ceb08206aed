import { parseArgs } from "node:util";
import { err, ok, type Result } from "./result.ts";
import { MAX_LONG_CONVERSATION } from "./seedLongConversation.ts";
import { LOOPBACK_HOST, type ServerOptions } from "./server.ts";

export const USAGE =
  "usage: node dist/main.js --port PORT [--host 127.0.0.1] [--test-controls] [--bench] [--static DIR] [--account-service | --device-login] [--registration-open] [--long-conversation N]";

export function parseCommandLine(args: string[]): Result<ServerOptions> {
  let parsed;
  try {
    parsed = parseArgs({
      args,
      strict: true,
      options: {
        port: { type: "string" },
        host: { type: "string", default: LOOPBACK_HOST },
        "test-controls": { type: "boolean", default: false },
        bench: { type: "boolean", default: false },
        static: { type: "string" },
        "account-service": { type: "boolean", default: false },
        "device-login": { type: "boolean", default: false },
        "long-conversation": { type: "string" },
        "registration-open": { type: "boolean", default: false },
      },
    });
  } catch (error) {
    return err(error instanceof Error ? error.message : String(error));
  }
  const { port, host, static: staticDir } = parsed.values;
  if (port === undefined || !/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) return err("--port must be 0-65535");
  if (host !== LOOPBACK_HOST) return err(`--host must be ${LOOPBACK_HOST}: this server never listens elsewhere`);
  const accountService = parsed.values["account-service"];
  const deviceLogin = parsed.values["device-login"];
  if (accountService && deviceLogin) return err("--device-login adds device login to local accounts; --account-service always has it");
  const options: ServerOptions = {
    port: Number(port),
    host,
    testControls: parsed.values["test-controls"],
    bench: parsed.values.bench,
    accounts: { model: accountService ? "account-service" : "local", deviceLogin },
    registrationOpen: parsed.values["registration-open"],
  };
  if (staticDir !== undefined) options.staticDir = staticDir;
  const long = parsed.values["long-conversation"];
  if (long !== undefined) {
    if (!/^[1-9][0-9]{0,5}$/.test(long) || Number(long) > MAX_LONG_CONVERSATION) {
      return err(`--long-conversation must be 1-${MAX_LONG_CONVERSATION}`);
    }
    options.longConversation = Number(long);
  }
  return ok(options);
}
