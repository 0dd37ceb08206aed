import type { LoginProvider, UsageFeature, UsageMetadata } from "../telemetry/index.ts";
import type { Sleep } from "./abortableSleep.ts";
import { isServerAddressToOpen } from "../shell/externalLinks.ts";
import { addProviderParam, addReturnParam, type Provider } from "./approvalAddress.ts";
import { runDeviceLogin, type DeviceLoginPoll, type DeviceLoginResult, type DeviceLoginStart } from "./deviceLogin.ts";
import { createProofBox, type ProofBox } from "./proofBox.ts";

export type DeviceLoginView =
  | { readonly step: "idle"; readonly copied: false }
  | { readonly step: "waiting"; readonly userCode: string; readonly verifyUrl: string; readonly copied: boolean }
  | { readonly step: "ended"; readonly message: string; readonly copied: false };

/** The error code of a run whose approval address is neither https nor http on loopback. */
export const UNSAFE_VERIFY_URL = "invalid_verify_url";

const MAX_REPORTED_CODE = 200;

export interface DeviceLoginFlowDeps {
  start(): Promise<DeviceLoginStart>;
  poll(deviceCode: string, proof: string | undefined): Promise<DeviceLoginPoll>;
  sleep: Sleep;
  now(): number;
  /** True inside the desktop shell: the address gets "return" and opens in the default browser at once. */
  inShell(): boolean;
  openExternal(url: string): void;
  track(feature: UsageFeature, metadata: UsageMetadata): void;
  reportCrash(name: string, message: string): void;
  storeToken(token: string): void;
  /** Fetches the signed-in user again; the login finishes once that has settled. */
  refreshMe(): Promise<unknown>;
  /** The sentences of the ended screen. */
  texts: { expired(): string; denied(): string; error(code: string): string };
  onDone(workspaceId: string | null): void;
}

/** The device-login panel's behaviour without its rendering: one login at a time. */
export class DeviceLoginFlow {
  private view: DeviceLoginView = { step: "idle", copied: false };
  private readonly listeners = new Set<() => void>();
  private controller: AbortController | null = null;
  private runningUserCode = "";
  private proofBox: ProofBox | null = null;
  private provider: Provider | null = null;

  constructor(private readonly deps: DeviceLoginFlowDeps) {}

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly current = (): DeviceLoginView => this.view;

  /** Aborts any running login and starts a new one with the provider (null: e-mail). */
  start(provider: Provider | null): Promise<void> {
    this.controller?.abort();
    const controller = new AbortController();
    this.controller = controller;
    this.runningUserCode = "";
    const box = createProofBox(this.deps.sleep);
    this.proofBox = box;
    this.provider = provider;
    this.deps.track("auth.login.clicked", { provider: reported(provider) });
    this.show({ step: "waiting", userCode: "", verifyUrl: "", copied: false });

    return runDeviceLogin(
      {
        start: () => this.checkedStart(),
        poll: (deviceCode, proof) => this.deps.poll(deviceCode, proof),
        sleep: box.sleep,
        now: () => this.deps.now(),
      },
      {
        signal: controller.signal,
        getProof: box.take,
        onCode: ({ userCode, verifyUrl }) => {
          if (this.controller !== controller) return;
          this.runningUserCode = userCode;
          let address = addProviderParam(verifyUrl, provider);
          const inShell = this.deps.inShell();
          if (inShell) address = addReturnParam(address);
          this.show({ step: "waiting", userCode, verifyUrl: address, copied: false });
          if (inShell) this.deps.openExternal(address);
        },
      },
    ).then((result) => {
      // A superseded run neither forgets the newer run's code nor changes its screen.
      if (this.controller !== controller) return;
      this.runningUserCode = "";
      return this.finish(result, provider);
    });
  }

  cancel(): void {
    if (this.view.step !== "waiting") return;
    this.deps.track("auth.login.cancelled", { provider: reported(this.provider) });
    this.runningUserCode = "";
    this.controller?.abort();
    this.controller = null;
    this.show({ step: "idle", copied: false });
  }

  /** Copies the approval address; a refused clipboard changes nothing. */
  async copy(writeText: (text: string) => Promise<void>): Promise<void> {
    const view = this.view;
    if (view.step !== "waiting" || view.verifyUrl === "") return;
    try {
      await writeText(view.verifyUrl);
    } catch {
      return;
    }
    if (this.view === view) this.show({ ...view, copied: true });
  }

  /** A proof from a sign-in link: taken only for the running login's user code, in any letter case. */
  offerProof(userCode: string, proof: string): void {
    if (this.runningUserCode === "" || this.proofBox === null) return;
    if (userCode.toLowerCase() !== this.runningUserCode.toLowerCase()) return;
    this.proofBox.offer(proof);
  }

  /** Leaving the screen aborts the running login. */
  dispose(): void {
    this.controller?.abort();
    this.controller = null;
    this.runningUserCode = "";
  }

  private async checkedStart(): Promise<DeviceLoginStart> {
    const started = await this.deps.start();
    if (!isServerAddressToOpen(started.verifyUrl)) throw new Error(UNSAFE_VERIFY_URL);
    return started;
  }

  private async finish(result: DeviceLoginResult, provider: Provider | null): Promise<void> {
    const metadata = { provider: reported(provider) };
    switch (result.status) {
      case "approved": {
        this.deps.track("auth.login.succeeded", metadata);
        const { sessionToken, workspaceId } = result.value;
        if (typeof sessionToken === "string" && sessionToken !== "") this.deps.storeToken(sessionToken);
        await this.deps.refreshMe().catch(() => undefined);
        this.deps.onDone(typeof workspaceId === "string" && workspaceId !== "" ? workspaceId : null);
        return;
      }
      case "expired":
      case "denied":
        this.deps.track("auth.login.failed", { ...metadata, reason: result.status });
        this.show({ step: "ended", message: this.deps.texts[result.status](), copied: false });
        return;
      case "error":
        this.deps.track("auth.login.failed", { ...metadata, reason: result.code });
        this.deps.reportCrash("DeviceLoginError", `device login failed (${metadata.provider}): ${result.code.slice(0, MAX_REPORTED_CODE)}`);
        this.show({ step: "ended", message: this.deps.texts.error(result.code), copied: false });
        return;
      case "cancelled":
        this.show({ step: "idle", copied: false });
    }
  }

  private show(view: DeviceLoginView): void {
    this.view = view;
    for (const listener of this.listeners) listener();
  }
}

function reported(provider: Provider | null): LoginProvider {
  return provider ?? "email";
}
