// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SHELL_GLOBAL } from "../api/index.ts";
import { FIRST_RUN_SENT_KEY, INSTALL_STATE_KEY, USAGE_STATS_KEY } from "./storageKeys.ts";

// Typed as the client calls it: a text address and a JSON text body.
const fetch = vi.fn<(address: string, init?: RequestInit) => Promise<Response>>(() => Promise.resolve(new Response(null, { status: 204 })));

/** A fresh page load: new module singletons over the same local storage. */
async function loadPage() {
  vi.resetModules();
  const telemetry = await import("./index.ts");
  const origin = await import("../api/origin.ts");
  return { ...telemetry, setServerOrigin: origin.setServerOrigin };
}

function sent(): { address: string; init: RequestInit; body: Record<string, unknown> }[] {
  return fetch.mock.calls.map(([address, init]) => ({
    address,
    init: init ?? {},
    body: JSON.parse(typeof init?.body === "string" ? init.body : "") as Record<string, unknown>,
  }));
}

beforeEach(() => {
  localStorage.clear();
  fetch.mockClear();
  vi.stubGlobal("fetch", fetch);
  vi.stubGlobal(SHELL_GLOBAL, {});
  window.history.replaceState(null, "", "/c/abc?x=1#m");
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the page's crash reporter", () => {
  it("reports page errors without credentials to the crash endpoint of the current origin", async () => {
    const page = await loadPage();
    page.reportCrash("error-boundary", "Early", "before start-up", "");
    const reporter = page.crashReporter();
    expect(page.crashReporter()).toBe(reporter);
    page.setServerOrigin("https://chat.example");
    window.dispatchEvent(new ErrorEvent("error", { error: new RangeError("too far"), message: "too far" }));

    const [report, ...rest] = sent();
    expect(rest).toEqual([]);
    expect(report?.address).toBe("https://chat.example/api/telemetry/crash");
    expect(report?.init).toMatchObject({ credentials: "omit", keepalive: true, headers: { "content-type": "text/plain" } });
    expect(report?.body).toMatchObject({ errorType: "error", name: "RangeError", url: "/c/abc", appVersion: "web", shell: true });
    page.setCrashAppVersion("3.1.0");
    page.reportCrash("error", "UpdateError", "download failed", "");
    expect(sent()[1]?.body).toMatchObject({ name: "UpdateError", appVersion: "3.1.0" });
  });
});

describe("the page's usage statistics", () => {
  it("sends the first run once when consent is given on a fresh installation", async () => {
    let page = await loadPage();
    page.recordInstallState(page.pageStorage());
    page.trackFeature("auth.login.clicked", { provider: "google" });
    expect(fetch).not.toHaveBeenCalled();

    page.setUsageConsent(true);
    page.trackFeature("auth.login.clicked", { provider: "google" });
    expect(sent().map(({ address, body }) => [address, body.feature])).toEqual([
      ["/api/telemetry/feature", "app.first_run"],
      ["/api/telemetry/feature", "auth.login.clicked"],
    ]);
    expect([INSTALL_STATE_KEY, FIRST_RUN_SENT_KEY, USAGE_STATS_KEY].map((key) => localStorage.getItem(key))).toEqual(["fresh", "1", "1"]);

    page = await loadPage();
    page.recordInstallState(page.pageStorage());
    page.setUsageConsent(true);
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it("offers the consent and its setter to views", async () => {
    const page = await loadPage();
    const { result } = renderHook(() => page.useUsageConsent());
    expect(result.current[0]).toBe(false);
    act(() => result.current[1](true));
    expect(result.current[0]).toBe(true);
    act(() => result.current[1](false));
    expect(localStorage.getItem(USAGE_STATS_KEY)).toBe("0");
    expect(result.current[0]).toBe(false);
  });
});
