import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { abortableSleep } from "./abortableSleep.ts";
import type { DeviceLoginPoll, DeviceLoginStart } from "./deviceLogin.ts";
import { DeviceLoginFlow, type DeviceLoginFlowDeps } from "./deviceLoginFlow.ts";

const START: DeviceLoginStart = {
  deviceCode: "dev-1",
  userCode: "WXYZ-1234",
  verifyUrl: "https://accounts.example/device?lang=en",
  expiresInSec: 60,
  intervalSec: 1,
};

const waiting: DeviceLoginPoll = { status: "authorization_pending" };

function harness(options: { inShell?: boolean; start?: Partial<DeviceLoginStart>; polls?: (DeviceLoginPoll | Error)[] } = {}) {
  const polls = options.polls ?? [waiting];
  const sentPolls: { deviceCode: string; proof: string | undefined }[] = [];
  const deps = {
    start: vi.fn(() => Promise.resolve({ ...START, ...options.start })),
    poll: vi.fn((deviceCode: string, proof: string | undefined) => {
      sentPolls.push({ deviceCode, proof });
      const step = polls.length > 1 ? polls.shift() : polls[0];
      if (step instanceof Error) return Promise.reject(step);
      return Promise.resolve(step ?? waiting);
    }),
    sleep: abortableSleep,
    now: () => Date.now(),
    inShell: () => options.inShell ?? false,
    openExternal: vi.fn(),
    track: vi.fn(),
    reportCrash: vi.fn(),
    storeToken: vi.fn(),
    refreshMe: vi.fn(() => Promise.resolve()),
    texts: { expired: () => "EXPIRED", denied: () => "DENIED", error: (code: string) => `ERROR ${code}` },
    onDone: vi.fn(),
  } satisfies DeviceLoginFlowDeps;
  return { deps, sentPolls, flow: new DeviceLoginFlow(deps) };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("starting and the approval address", () => {
  it.each([
    ["github in the browser", "github", false, "https://accounts.example/device?lang=en&provider=github"],
    ["e-mail in the browser", null, false, "https://accounts.example/device?lang=en"],
    ["google in the shell", "google", true, "https://accounts.example/device?lang=en&provider=google&return=tallowin"],
  ] as const)("%s", async (_name, provider, inShell, address) => {
    const { flow, deps } = harness({ inShell });
    void flow.start(provider);
    expect(flow.current()).toEqual({ step: "waiting", userCode: "", verifyUrl: "", copied: false });
    expect(deps.track).toHaveBeenCalledWith("auth.login.clicked", { provider: provider ?? "email" });
    await vi.advanceTimersByTimeAsync(0);
    expect(flow.current()).toEqual({ step: "waiting", userCode: START.userCode, verifyUrl: address, copied: false });
    if (inShell) expect(deps.openExternal).toHaveBeenCalledWith(address);
    else expect(deps.openExternal).not.toHaveBeenCalled();
    flow.dispose();
  });

  it("replaces a provider already in the address", async () => {
    const { flow } = harness({ start: { verifyUrl: "https://accounts.example/d?provider=google" } });
    void flow.start("github");
    await vi.advanceTimersByTimeAsync(0);
    const view = flow.current();
    expect(view.step === "waiting" && new URL(view.verifyUrl).searchParams.getAll("provider")).toEqual(["github"]);
    flow.dispose();
  });

  it.each([
    ["plain http to another host", "http://accounts.example/device"],
    ["a script address", "javascript:alert(1)"],
    ["no address at all", "device"],
  ])("refuses %s: nothing is opened and the run ends with an error", async (_name, verifyUrl) => {
    const { flow, deps } = harness({ inShell: true, start: { verifyUrl } });
    await flow.start("google");
    expect(deps.openExternal).not.toHaveBeenCalled();
    expect(deps.poll).not.toHaveBeenCalled();
    expect(flow.current()).toEqual({ step: "ended", message: "ERROR invalid_verify_url", copied: false });
  });

  it("accepts http on loopback", async () => {
    const { flow, deps } = harness({ inShell: true, start: { verifyUrl: "http://127.0.0.1:8787/device" } });
    void flow.start(null);
    await vi.advanceTimersByTimeAsync(0);
    expect(deps.openExternal).toHaveBeenCalledWith("http://127.0.0.1:8787/device?return=tallowin");
    flow.dispose();
  });
});

describe("results", () => {
  it("approved with a token stores it, refreshes the user and hands back the workspace", async () => {
    const { flow, deps } = harness({ polls: [waiting, { status: "approved", sessionToken: "tok", workspaceId: "ws_1" }] });
    const done = flow.start("google");
    await vi.advanceTimersByTimeAsync(2000);
    await done;
    expect(deps.storeToken).toHaveBeenCalledWith("tok");
    expect(deps.refreshMe).toHaveBeenCalled();
    expect(deps.onDone).toHaveBeenCalledExactlyOnceWith("ws_1");
    expect(deps.track).toHaveBeenCalledWith("auth.login.succeeded", { provider: "google" });
  });

  it("approved without a token stores nothing and still finishes, with no workspace", async () => {
    const { flow, deps } = harness({ polls: [{ status: "approved" }] });
    const done = flow.start(null);
    await vi.advanceTimersByTimeAsync(1000);
    await done;
    expect(deps.storeToken).not.toHaveBeenCalled();
    expect(deps.onDone).toHaveBeenCalledExactlyOnceWith(null);
  });

  it.each([
    ["expired", { status: "expired" }, "EXPIRED", "expired"],
    ["denied", { status: "denied" }, "DENIED", "denied"],
  ] as const)("%s ends with its sentence", async (_name, reply, message, reason) => {
    const { flow, deps } = harness({ polls: [reply] });
    const done = flow.start("github");
    await vi.advanceTimersByTimeAsync(1000);
    await done;
    expect(flow.current()).toEqual({ step: "ended", message, copied: false });
    expect(deps.track).toHaveBeenLastCalledWith("auth.login.failed", { provider: "github", reason });
    expect(deps.reportCrash).not.toHaveBeenCalled();
  });

  it("an error ends with its sentence and a crash report whose code is cut to 200 characters", async () => {
    const code = "x".repeat(300);
    const { flow, deps } = harness({ polls: [new ApiError(400, { error: code })] });
    const done = flow.start(null);
    await vi.advanceTimersByTimeAsync(1000);
    await done;
    expect(flow.current()).toEqual({ step: "ended", message: `ERROR ${code}`, copied: false });
    expect(deps.reportCrash).toHaveBeenCalledExactlyOnceWith("DeviceLoginError", `device login failed (email): ${"x".repeat(200)}`);
    expect(deps.track).toHaveBeenLastCalledWith("auth.login.failed", { provider: "email", reason: code });
  });
});

describe("one login at a time", () => {
  it("cancel goes back to idle, stops polling and tells the usage stats", async () => {
    const { flow, deps } = harness();
    void flow.start("google");
    await vi.advanceTimersByTimeAsync(0);
    flow.cancel();
    expect(flow.current().step).toBe("idle");
    expect(deps.track).toHaveBeenLastCalledWith("auth.login.cancelled", { provider: "google" });
    await vi.advanceTimersByTimeAsync(5000);
    expect(deps.poll).not.toHaveBeenCalled();
  });

  it("starting again supersedes the first run: its cancellation leaves the new waiting screen alone", async () => {
    const { flow, deps } = harness();
    void flow.start("google");
    await vi.advanceTimersByTimeAsync(0);
    void flow.start("github");
    await vi.advanceTimersByTimeAsync(0);
    expect(flow.current()).toMatchObject({ step: "waiting", userCode: START.userCode });
    expect(deps.start).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1000);
    expect(deps.poll).toHaveBeenCalledTimes(1);
    flow.dispose();
  });

  it("dispose aborts the running login", async () => {
    const { flow, deps } = harness();
    const done = flow.start("google");
    await vi.advanceTimersByTimeAsync(0);
    flow.dispose();
    await done;
    await vi.advanceTimersByTimeAsync(5000);
    expect(deps.poll).not.toHaveBeenCalled();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("sign-in proofs", () => {
  it("a proof for the running code, in another letter case, polls at once and keeps being sent", async () => {
    const { flow, sentPolls } = harness({ start: { intervalSec: 5 } });
    void flow.start("google");
    await vi.advanceTimersByTimeAsync(1000);
    flow.offerProof("wxyz-1234", "proof-abc");
    await vi.advanceTimersByTimeAsync(0);
    expect(sentPolls).toEqual([{ deviceCode: "dev-1", proof: "proof-abc" }]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(sentPolls.at(-1)).toEqual({ deviceCode: "dev-1", proof: "proof-abc" });
    flow.dispose();
  });

  it.each([
    ["another user code", true, "OTHER-CODE"],
    ["no running login", false, START.userCode],
  ])("ignores a proof for %s", async (_name, running, userCode) => {
    const { flow, sentPolls } = harness({ start: { intervalSec: 5 } });
    if (running) void flow.start(null);
    await vi.advanceTimersByTimeAsync(1000);
    flow.offerProof(userCode, "proof-abc");
    await vi.advanceTimersByTimeAsync(0);
    expect(sentPolls).toEqual([]);
    if (running) {
      await vi.advanceTimersByTimeAsync(4000);
      expect(sentPolls).toEqual([{ deviceCode: "dev-1", proof: undefined }]);
    }
    flow.dispose();
  });
});

describe("a start reply without a user code", () => {
  it("ends the login with an error, and a later proof is ignored", async () => {
    const { deps, flow, sentPolls } = harness({ start: { userCode: undefined as unknown as string } });
    await flow.start(null);
    expect(flow.current()).toEqual({ step: "ended", message: "ERROR invalid_device_start", copied: false });
    expect(() => flow.offerProof("WXYZ-1234", "proof-abc")).not.toThrow();
    await vi.advanceTimersByTimeAsync(5000);
    expect(sentPolls).toEqual([]);
    expect(deps.openExternal).not.toHaveBeenCalled();
  });
});

describe("copy", () => {
  it("marks copied on success; a refused clipboard changes nothing", async () => {
    const { flow } = harness();
    void flow.start("github");
    await vi.advanceTimersByTimeAsync(0);
    await flow.copy(() => Promise.reject(new Error("denied")));
    expect(flow.current().copied).toBe(false);
    const writeText = vi.fn(async () => {});
    await flow.copy(writeText);
    expect(writeText).toHaveBeenCalledWith("https://accounts.example/device?lang=en&provider=github");
    expect(flow.current().copied).toBe(true);
    flow.dispose();
  });
});
