import { randomInt } from "node:crypto";
import type { Clock } from "./clock.ts";
import { digestSecret, newSecret } from "./ids.ts";

export interface DeviceTiming {
  expiresInMs: number;
  intervalSec: number;
}

export const defaultDeviceTiming: DeviceTiming = { expiresInMs: 10 * 60 * 1000, intervalSec: 1 };

// Where a pending code stands. "approved" waits for its proof when one was issued.
type GrantState =
  { kind: "pending" } | { kind: "approved"; userId: string; proofDigest: string | null } | { kind: "denied" } | { kind: "expired" };

interface Grant {
  userCode: string;
  expiresAt: number;
  state: GrantState;
}

export type PollOutcome = { status: "authorization_pending" | "denied" | "expired" | "not_found" } | { status: "approved"; userId: string };

export type DecideOutcome = { ok: true; proof?: string } | { ok: false; error: "not_found" | "not_pending" };

// Letters that cannot be mistaken for one another or for digits.
const CODE_LETTERS = "BCDFGHJKLMNPQRSTVWXZ";

function newUserCode(): string {
  const letters = Array.from({ length: 8 }, () => CODE_LETTERS[randomInt(CODE_LETTERS.length)]);
  return `${letters.slice(0, 4).join("")}-${letters.slice(4).join("")}`;
}

// Device codes waiting for approval in the account service. Only digests of the device codes and
// proofs are kept. An approval is handed out once: the poll that collects it ends the grant.
export class DeviceLogins {
  private readonly grants = new Map<string, Grant>();

  constructor(
    private readonly clock: Clock,
    private readonly timing: DeviceTiming = defaultDeviceTiming,
  ) {}

  start(): { deviceCode: string; userCode: string; expiresInSec: number; intervalSec: number } {
    this.sweep();
    const deviceCode = newSecret();
    let userCode = newUserCode();
    while (this.byUserCode(userCode)) userCode = newUserCode();
    this.grants.set(digestSecret(deviceCode), {
      userCode,
      expiresAt: this.clock() + this.timing.expiresInMs,
      state: { kind: "pending" },
    });
    return {
      deviceCode,
      userCode,
      expiresInSec: Math.floor(this.timing.expiresInMs / 1000),
      intervalSec: this.timing.intervalSec,
    };
  }

  poll(deviceCode: string, proof: string | undefined): PollOutcome {
    const key = digestSecret(deviceCode);
    const grant = this.grants.get(key);
    if (!grant) return { status: "not_found" };
    if (grant.state.kind === "pending" && grant.expiresAt <= this.clock()) grant.state = { kind: "expired" };
    const { state } = grant;
    switch (state.kind) {
      case "pending":
        return { status: "authorization_pending" };
      case "denied":
      case "expired":
        this.grants.delete(key);
        return { status: state.kind };
      case "approved":
        if (state.proofDigest !== null && (proof === undefined || digestSecret(proof) !== state.proofDigest)) {
          return { status: "authorization_pending" };
        }
        this.grants.delete(key);
        return { status: "approved", userId: state.userId };
    }
  }

  // Approves a pending code for a person. With `withProof` the approval is collected only by a
  // poll that presents the returned proof, as a sign-in link hands it to the desktop application.
  approve(userCode: string, userId: string, withProof: boolean): DecideOutcome {
    const grant = this.pendingGrant(userCode);
    if (!grant.ok) return grant;
    const proof = withProof ? newSecret() : undefined;
    grant.value.state = { kind: "approved", userId, proofDigest: proof === undefined ? null : digestSecret(proof) };
    return proof === undefined ? { ok: true } : { ok: true, proof };
  }

  deny(userCode: string): DecideOutcome {
    return this.settle(userCode, { kind: "denied" });
  }

  expire(userCode: string): DecideOutcome {
    return this.settle(userCode, { kind: "expired" });
  }

  // The user codes still open, for tests that cannot read the page.
  pendingCodes(): string[] {
    this.sweep();
    return [...this.grants.values()].filter((grant) => grant.state.kind === "pending").map((grant) => grant.userCode);
  }

  private settle(userCode: string, state: GrantState): DecideOutcome {
    const grant = this.pendingGrant(userCode);
    if (!grant.ok) return grant;
    grant.value.state = state;
    return { ok: true };
  }

  private pendingGrant(userCode: string): { ok: true; value: Grant } | { ok: false; error: "not_found" | "not_pending" } {
    const grant = this.byUserCode(userCode);
    if (!grant || grant.expiresAt <= this.clock()) return { ok: false, error: "not_found" };
    if (grant.state.kind !== "pending") return { ok: false, error: "not_pending" };
    return { ok: true, value: grant };
  }

  private byUserCode(userCode: string): Grant | undefined {
    const wanted = userCode.toUpperCase();
    for (const grant of this.grants.values()) if (grant.userCode === wanted) return grant;
    return undefined;
  }

  // Forgets grants well past their time; a poll shortly after expiry still hears "expired".
  private sweep(): void {
    const cutoff = this.clock() - this.timing.expiresInMs;
    for (const [key, grant] of this.grants) if (grant.expiresAt <= cutoff) this.grants.delete(key);
  }
}
