import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { stateFixture } from "../state/testing/renderState.ts";
import { DeviceLoginPanel } from "./DeviceLoginPanel.tsx";
import { offerLoginProof } from "../shell/loginProof.ts";

afterEach(cleanup);

function renderPanel() {
  const f = stateFixture();
  f.api.handle("POST", "/auth/device/start", () => ({
    deviceCode: "dev",
    userCode: "BCDF-GHJK",
    verifyUrl: "https://accounts.example/device",
    expiresInSec: 600,
    intervalSec: 5,
  }));
  f.api.handle("POST", "/auth/device/poll", () => ({ status: "authorization_pending" }));
  const onDone = vi.fn();
  const Wrapper = f.wrapper;
  const view = render(
    <Wrapper>
      <DeviceLoginPanel onDone={onDone} />
    </Wrapper>,
  );
  return { f, view, onDone };
}

describe("DeviceLoginPanel", () => {
  it("shows the code and an approval link that opens without opener or referrer", async () => {
    renderPanel();
    fireEvent.click(screen.getByTestId("tallowin-github-login"));
    expect((await screen.findByTestId("vorsanta-login-code")).textContent).toBe("BCDF-GHJK");
    const open = screen.getByTestId("vorsanta-login-open");
    expect(open.getAttribute("href")).toBe("https://accounts.example/device?provider=github");
    expect(open.getAttribute("target")).toBe("_blank");
    expect(open.getAttribute("rel")).toBe("noopener noreferrer");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.getByTestId("tallowin-google-login")).toBeTruthy();
  });

  it("takes sign-in proofs while mounted and polls with them; after unmount it stops", async () => {
    const { f, view } = renderPanel();
    fireEvent.click(screen.getByTestId("tallowin-email-login"));
    await screen.findByTestId("vorsanta-login-code");
    await act(async () => {
      offerLoginProof("bcdf-ghjk", "p".repeat(40));
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(f.api.callsTo("POST", "/auth/device/poll").map((call) => call.body)).toEqual([
      { deviceCode: "dev", proof: "p".repeat(40), session: "cookie" },
    ]);
    view.unmount();
    offerLoginProof("BCDF-GHJK", "q".repeat(40));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(f.api.callsTo("POST", "/auth/device/poll")).toHaveLength(1);
  });
});
