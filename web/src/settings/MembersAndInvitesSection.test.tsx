import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { me } from "../state/testing/fixtures.ts";
import { ManualClock } from "../state/testing/manualClock.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { MembersAndInvitesSection } from "./MembersAndInvitesSection.tsx";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const INVITE = { id: "inv1", email: "new@example.com", createdAt: "2026-03-01T10:00:00Z", expiresAt: "2099-03-08T10:00:00Z" };

function showInvites(
  resend: unknown,
  writeText: (text: string) => Promise<void>,
  { invite = INVITE, time }: { invite?: typeof INVITE; time?: ManualClock } = {},
) {
  vi.stubGlobal("navigator", { clipboard: { writeText } });
  const f = stateFixture(undefined, time === undefined ? {} : { clock: time.clock });
  f.api
    .handle("GET", "/me", () => me())
    .handle("GET", "/members", () => ({ humans: [], agents: [] }))
    .handle("GET", "/workspaces/w1/members", () => ({ members: [] }))
    .handle("GET", "/auth/invites", () => ({ invites: [invite] }))
    .handle("POST", "/auth/invites/inv1/resend", () => resend);
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MembersAndInvitesSection workspaceId="w1" />
    </Wrapper>,
  );
}

const resendButton = () => screen.findByRole("button", { name: "Send the invite to new@example.com again" });

describe("resending an invitation", () => {
  it.each([
    ["mailed", { emailSent: true, inviteUrl: "http://x/invite/t" }, "status", "Sent the invite to new@example.com again.", []],
    [
      "not mailed, the link copied",
      { emailSent: false, inviteUrl: "http://x/invite/t" },
      "status",
      "The mail could not be sent — the invite link was copied instead.",
      ["http://x/invite/t"],
    ],
    [
      "not mailed and no link in the reply",
      { emailSent: false },
      "alert",
      "The mail could not be sent, and no invite link came back. Try again.",
      [],
    ],
  ])("%s", async (_case, reply, role, line, copies) => {
    const copied: string[] = [];
    showInvites(reply, (text) => {
      copied.push(text);
      return Promise.resolve();
    });
    fireEvent.click(await resendButton());
    expect((await screen.findByRole(role)).textContent).toBe(line);
    expect(copied).toEqual(copies);
  });

  it("shows the link when the clipboard refuses it", async () => {
    showInvites({ emailSent: false, inviteUrl: "http://x/invite/t" }, () => Promise.reject(new Error("denied")));
    fireEvent.click(await resendButton());
    expect((await screen.findByRole("status")).textContent).toBe("The mail could not be sent. Share this link yourself: http://x/invite/t");
  });
});

describe("a pending invitation", () => {
  it("turns expired when its moment passes while the page stays open", async () => {
    const start = Date.parse("2026-03-08T09:59:30Z");
    const time = new ManualClock(start);
    showInvites({}, () => Promise.resolve(), { invite: { ...INVITE, expiresAt: "2026-03-08T10:00:00Z" }, time });
    const row = await screen.findByTestId("pending-invite");
    expect(row.textContent).toContain("· expires ");
    time.advance(60_000);
    expect(row.textContent).toContain("· expired");
  });
});
