import { apiBase, buildSettings, pageNavigator, SHELL_GLOBAL } from "../api/index.ts";
import { beaconPost, type TelemetryPost } from "./post.ts";

/** What both page-wide senders share, read from the running page. */
export interface PageTelemetryEnv {
  readonly appVersion: string;
  readonly post: TelemetryPost;
  readonly os: string;
  readonly shell: boolean;
}

export function hasWindow(): boolean {
  return typeof window !== "undefined";
}

/** The REST base followed by the path, evaluated now so it follows the server origin. */
export function telemetryEndpoint(path: "/telemetry/crash" | "/telemetry/feature"): () => string {
  return () => `${apiBase()}${path}`;
}

function platformName(): string {
  try {
    // eslint-disable-next-line @typescript-eslint/no-deprecated -- the only name of the system WebKit gives
    return pageNavigator()?.platform ?? "";
  } catch {
    return "";
  }
}

export function pageTelemetryEnv(): PageTelemetryEnv {
  return {
    // Until the desktop shell reports its own version.
    appVersion: buildSettings.appVersion ?? "web",
    post: beaconPost({ fetch: (input, init) => globalThis.fetch(input, init) }),
    os: platformName(),
    shell: SHELL_GLOBAL in globalThis,
  };
}
