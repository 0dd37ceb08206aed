import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { OnboardingStep } from "../i18n/index.ts";
import { GettingStartedCard, type GettingStartedState } from "./GettingStartedCard.tsx";

afterEach(cleanup);

const steps = (done: Partial<Record<OnboardingStep["id"], boolean>> = {}): OnboardingStep[] => [
  { id: "agent", title: "Add an agent", why: "Agents are members.", done: done.agent ?? false, status: "@scout is connected" },
  { id: "hello", title: "Say hello", why: "Mention it.", done: done.hello ?? false },
  { id: "task", title: "Make a card", why: "Cards hold work.", done: done.task ?? false },
  { id: "invite", title: "Invite a teammate", why: "Same history.", done: done.invite ?? false, status: "2 people" },
];

function cardState(overrides: Partial<GettingStartedState> = {}): GettingStartedState {
  return {
    ready: true,
    dismissed: false,
    complete: false,
    steps: steps({ agent: true }),
    doneCount: 1,
    agent: { handle: "scout", name: "Scout", status: "active" },
    addAgent: { href: "/members?add=agent", label: "Add agent" },
    dismiss: vi.fn(),
    ...overrides,
  };
}

function renderCard(state: GettingStartedState, onPrefill = vi.fn()) {
  render(
    <MemoryRouter>
      <GettingStartedCard state={state} onPrefill={onPrefill} />
    </MemoryRouter>,
  );
  return { onPrefill, card: () => screen.queryByRole("region", { name: "Getting started" }) };
}

describe("GettingStartedCard", () => {
  it.each([
    ["not ready", { ready: false }, false],
    ["dismissed", { dismissed: true }, false],
    ["complete", { complete: true, doneCount: 4, steps: steps({ agent: true, hello: true, task: true, invite: true }) }, false],
    ["open", {}, true],
  ])("is %s: shown %s", (_, overrides, shown) => {
    const view = renderCard(cardState(overrides));
    expect(view.card() !== null).toBe(shown);
  });

  it("numbers the steps, checks the done ones and offers each open step's action", () => {
    const view = renderCard(cardState());
    expect(view.card()?.className).toBe("gs");
    expect(document.querySelector(".gs-progress")?.textContent).toBe("1/4");
    const items = [...document.querySelectorAll(".gs-steps > li")];
    expect(items.map((item) => item.querySelector(".gs-num")?.textContent)).toEqual(["", "2", "3", "4"]);
    expect(items[0]?.querySelector(".gs-num [aria-label='Done']")).not.toBeNull();
    expect(items[0]?.querySelector(".gs-why")).toBeNull();
    expect(items[0]?.querySelector(".gs-status")?.textContent).toBe("@scout is connected");
    expect(items[3]?.querySelector(".gs-status")).toBeNull();
    expect(items[3]?.querySelector(".gs-why")?.textContent).toBe("Same history.");
    expect(screen.getByRole("link", { name: "How it works →" }).getAttribute("href")).toBe("/welcome");
    expect(screen.getByRole("link", { name: "Open Board" }).getAttribute("href")).toBe("/board");
    expect(screen.getByRole("link", { name: "Members" }).getAttribute("href")).toBe("/members");
    expect(screen.queryByRole("link", { name: "Add agent" })).toBeNull();
  });

  it("fills the composer each time the mention button is pressed", () => {
    const view = renderCard(cardState());
    const mention = screen.getByRole("button", { name: "Mention @scout" });
    fireEvent.click(mention);
    fireEvent.click(mention);
    expect(view.onPrefill.mock.calls).toEqual([
      ["@scout hello! What can you do in this workspace?"],
      ["@scout hello! What can you do in this workspace?"],
    ]);
  });

  it("asks for an agent first when the workspace has none", () => {
    renderCard(cardState({ agent: null, steps: steps(), doneCount: 0 }));
    expect(screen.getByRole("link", { name: "Add agent" }).getAttribute("href")).toBe("/members?add=agent");
    expect(screen.getByText("Add an agent first")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Mention/ })).toBeNull();
  });

  it("collapses and expands the steps and hides through dismiss", () => {
    const state = cardState();
    renderCard(state);
    fireEvent.click(screen.getByTitle("Collapse"));
    expect(document.querySelector(".gs-steps")).toBeNull();
    fireEvent.click(screen.getByTitle("Expand"));
    expect(document.querySelector(".gs-steps")).not.toBeNull();
    fireEvent.click(screen.getByTitle("Hide getting started (find it again under Show more → How it works)"));
    expect(state.dismiss).toHaveBeenCalledTimes(1);
  });
});
