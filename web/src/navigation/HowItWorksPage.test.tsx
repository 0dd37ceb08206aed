import { cleanup, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { OnboardingState } from "../i18n/index.ts";

const page = vi.hoisted(() => ({ spectator: false, onboarding: null as unknown as OnboardingState, locale: "en" }));

vi.mock("../i18n/index.ts", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../i18n/index.ts")>()),
  useOnboarding: () => page.onboarding,
  currentLocale: () => page.locale,
}));
vi.mock("../state/index.ts", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../state/index.ts")>()),
  useIsSpectator: () => page.spectator,
}));

const { HowItWorksPage } = await import("./HowItWorksPage.tsx");

function onboarding(done: boolean[], dismissed: boolean): OnboardingState {
  const ids = ["agent", "hello", "task", "invite"] as const;
  const doneCount = done.filter(Boolean).length;
  return {
    ready: true,
    steps: ids.map((id, index) => ({ id, title: `step ${id}`, why: "why", done: done[index] ?? false })),
    doneCount,
    complete: doneCount === 4,
    dismissed,
    dismiss: () => {},
    restore: vi.fn(),
    agent: { handle: "scout", name: "Scout", status: "idle" },
    firstChannelId: "c_general",
    fresh: false,
    addAgent: { href: "/members?add=agent", label: "Add agent" },
  };
}

const show = () =>
  render(
    <MemoryRouter>
      <HowItWorksPage />
    </MemoryRouter>,
  );

describe("HowItWorksPage", () => {
  afterEach(cleanup);
  beforeEach(() => {
    page.spectator = false;
    page.locale = "en";
  });

  it("numbers open steps, offers their actions and the restore button when dismissed", () => {
    page.onboarding = onboarding([true, false, false, false], true);
    const { container } = show();
    expect(screen.getByText("1/4 done")).toBeTruthy();
    expect([...container.querySelectorAll(".gs-step")].map((li) => li.className)).toEqual([
      "gs-step done",
      "gs-step",
      "gs-step",
      "gs-step",
    ]);
    expect(screen.queryByText("Add agent")).toBeNull();
    expect(screen.getByText("Mention @scout").getAttribute("href")).toBe("/c/c_general");
    expect(screen.getByRole("button", { name: "Show the getting-started card in the channel again" })).toBeTruthy();
  });

  it("offers nothing once everything is done, even when dismissed", () => {
    page.onboarding = onboarding([true, true, true, true], true);
    const { container } = show();
    expect(container.querySelectorAll(".gs-step a")).toHaveLength(0);
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("shows a spectator the concepts and places but no first run, in Korean for a Korean browser", () => {
    page.spectator = true;
    page.locale = "ko";
    page.onboarding = onboarding([false, false, false, false], true);
    const { container } = show();
    expect(screen.getByText("사람과 AI 봇이 한 팀으로, 같은 채널에서.")).toBeTruthy();
    expect(container.querySelectorAll(".gs-grid > *")).toHaveLength(6);
    expect(container.querySelectorAll(".gs-where .gs-link")).toHaveLength(6);
    expect(container.querySelector(".gs-steps")).toBeNull();
  });
});
