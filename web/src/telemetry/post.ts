/** Sends one telemetry body to an address; never throws and never reports back. */
export type TelemetryPost = (address: string, body: string) => void;

export interface BeaconPostEnv {
  readonly fetch: typeof globalThis.fetch;
}

/**
 * A fire-and-forget post that outlives the page like a beacon. It uses fetch
 * with keep-alive rather than the browser's beacon, because a beacon always
 * carries the page's cookies: telemetry goes without cookies and without an
 * authorization header.
 */
export function beaconPost(env: BeaconPostEnv): TelemetryPost {
  return (address, body) => {
    try {
      env
        .fetch(address, {
          method: "POST",
          headers: { "content-type": "text/plain" },
          body,
          keepalive: true,
          credentials: "omit",
        })
        .catch(() => undefined);
    } catch {
      // A send that fails is lost on purpose: telemetry never retries.
    }
  };
}
