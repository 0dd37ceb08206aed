import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ClientDepsProvider } from "./clientDeps.ts";
import { StatusEmoji, StatusLine } from "./StatusDisplay.tsx";
import { statusClearsText, statusLabel } from "./statusExpiry.ts";
import { FakeApi } from "./testing/fakeApi.ts";
import { FakeBus } from "./testing/fakeBus.ts";
import { ManualClock } from "./testing/manualClock.ts";

const NOW = new Date(2026, 2, 4, 9, 0);
const TONIGHT = new Date(2026, 2, 4, 18, 0).toISOString();
const LEAVE = { statusEmoji: "🌴", statusText: "On leave", statusExpiresAt: TONIGHT };

// The components speak the page's default locale.

afterEach(cleanup);

describe("StatusEmoji", () => {
  it("shows the emoji, labelled and titled with the whole status", () => {
    render(<StatusEmoji user={LEAVE} now={NOW} />);
    const emoji = screen.getByRole("img");
    expect(emoji.className).toBe("status-emoji");
    expect(emoji.textContent).toBe("🌴");
    expect(emoji.getAttribute("aria-label")).toBe(statusLabel(LEAVE, NOW));
    expect(emoji.getAttribute("title")).toBe(statusLabel(LEAVE, NOW));
  });

  it.each([
    ["no user", null],
    ["a text without an emoji", { statusText: "On leave" }],
    ["a status that expired a second ago", { statusEmoji: "🌴", statusExpiresAt: new Date(NOW.getTime() - 1000).toISOString() }],
  ])("shows nothing for %s", (_name, user) => {
    const { container } = render(<StatusEmoji user={user} now={NOW} />);
    expect(container.innerHTML).toBe("");
  });
});

describe("StatusLine", () => {
  it("shows emoji, text and when it clears", () => {
    const { container } = render(<StatusLine user={LEAVE} now={NOW} />);
    const line = container.querySelector(".status-line");
    expect(line?.querySelector(".status-line-emoji")?.textContent).toBe("🌴");
    expect(line?.querySelector(".status-line-text")?.textContent).toBe("On leave");
    expect(line?.querySelector(".status-line-until")?.textContent).toBe(statusClearsText(TONIGHT, NOW));
  });

  it("leaves out the parts a status does not have", () => {
    const { container } = render(<StatusLine user={{ statusText: "Focusing" }} now={NOW} />);
    expect(container.querySelector(".status-line")?.children).toHaveLength(1);
    expect(container.querySelector(".status-line-text")?.textContent).toBe("Focusing");
  });

  it("shows nothing once the status has expired", () => {
    const { container } = render(
      <StatusLine user={{ statusEmoji: "🌴", statusExpiresAt: new Date(NOW.getTime() - 1000).toISOString() }} now={NOW} />,
    );
    expect(container.innerHTML).toBe("");
  });

  it("judges the expiry at the current time without a now", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 2, 4, 19, 0));
    try {
      const { container } = render(<StatusLine user={{ statusEmoji: "🌴", statusExpiresAt: TONIGHT }} />);
      expect(container.innerHTML).toBe("");
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("a status shown at the current time", () => {
  it.each([
    ["StatusEmoji", StatusEmoji],
    ["StatusLine", StatusLine],
  ])("%s leaves at the expiry itself, with no timer left behind", (_name, Status) => {
    const time = new ManualClock(NOW.getTime());
    const user = { statusEmoji: "🌴", statusText: "On leave", statusExpiresAt: new Date(NOW.getTime() + 90_000).toISOString() };
    render(
      <ClientDepsProvider value={{ api: new FakeApi(), bus: new FakeBus(), clock: time.clock }}>
        <Status user={user} />
      </ClientDepsProvider>,
    );
    time.advance(89_999);
    expect(screen.getByText("🌴")).toBeTruthy();
    time.advance(1);
    expect(screen.queryByText("🌴")).toBeNull();
    expect(time.waiting).toBe(false);
  });
});
