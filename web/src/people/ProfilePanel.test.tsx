import { act, cleanup, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { uiStore } from "../state/index.ts";
import { me } from "../state/testing/fixtures.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { ProfilePanel } from "./ProfilePanel.tsx";

afterEach(() => {
  cleanup();
  act(() => {
    uiStore.getState().closeDetails();
    uiStore.getState().setDirectory([]);
    uiStore.setState({ presence: {} });
  });
});

function showProfile(member: Record<string, unknown>, presence: string | null) {
  const f = stateFixture();
  f.api.handle("GET", "/me", () => me()).handle("GET", "/org", () => ({ nodes: [] }));
  act(() => {
    uiStore.getState().setDirectory([{ memberId: "m_x", name: "X", handle: "x", ...member }]);
    uiStore.getState().setPresence("m_x", presence);
    uiStore.getState().openDetails("m_x");
  });
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter>
        <ProfilePanel />
      </MemoryRouter>
    </Wrapper>,
  );
}

const detail = (term: string) => screen.getByText(term, { selector: "dt" }).nextElementSibling?.textContent;
const presenceDot = () => screen.getByTestId("profile-panel").querySelector(".details-identity .pres")?.className;

describe("ProfilePanel status: the live presence, else the stored status", () => {
  it.each([
    ["a working agent stored as idle", { kind: "agent", status: "idle" }, "working", "working", "pres agent working"],
    ["a paused agent without presence", { kind: "agent", status: "paused" }, null, "paused", "pres agent"],
    ["an agent with neither", { kind: "agent" }, null, "idle", "pres agent"],
    ["a person online", { kind: "user" }, "online", "online", "pres on"],
    ["a person without presence", { kind: "user" }, null, "offline", "pres off"],
  ])("%s", (_case, member, presence, shown, dot) => {
    showProfile(member, presence);
    expect(detail("Status")).toBe(shown);
    expect(presenceDot()).toBe(dot);
  });
});
