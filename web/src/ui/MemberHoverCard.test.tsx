import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { uiStore } from "../state/index.ts";
import { memberCardStatus } from "./memberCardStatus.ts";
import { MemberHoverCard } from "./MemberHoverCard.tsx";

describe("memberCardStatus", () => {
  it.each([
    [true, "working", "paused", "working", "working"],
    [true, null, "paused", "paused", "offline"],
    [true, null, "error", "error", "offline"],
    [true, null, null, "idle", "idle"],
    [true, null, "active", "active", "idle"],
    [false, "online", null, "online", "online"],
    [false, null, null, "offline", "offline"],
    [false, "", "online", "offline", "offline"],
  ])("agent %s, presence %j, own %j → %s / avatar %s", (agent, presence, own, shown, avatar) => {
    expect(memberCardStatus(agent, presence, own)).toEqual({ shown, avatar });
  });
});

class NoResizeObserver {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}

describe("MemberHoverCard", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.stubGlobal("ResizeObserver", NoResizeObserver);
    uiStore
      .getState()
      .setDirectory([
        { memberId: "m_nova", name: "Nova", handle: "nova", kind: "agent", status: "paused", title: "Researcher" } as never,
        { memberId: "m_ada", name: "Ada", handle: "ada", kind: "user", statusText: "In a meeting" } as never,
      ]);
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.unstubAllGlobals();
    uiStore.getState().setDirectory([]);
  });

  const hover = (element: Element) => fireEvent.pointerEnter(element, { pointerType: "mouse" });
  const leave = (element: Element) => fireEvent.pointerLeave(element, { pointerType: "mouse" });
  const advance = (ms: number) =>
    act(() => {
      vi.advanceTimersByTime(ms);
    });

  it("shows a member the directory lacks as a plain span with no card", () => {
    render(
      <MemberHoverCard memberId="m_ghost" className="who">
        Ghost
      </MemberHoverCard>,
    );
    const trigger = screen.getByText("Ghost");
    expect(trigger.tagName).toBe("SPAN");
    expect(trigger.className).toBe("who");
    hover(trigger);
    advance(1000);
    expect(document.querySelector(".hover-card")).toBeNull();
  });

  it("opens 350 ms after the pointer enters and closes 120 ms after it leaves", () => {
    render(<MemberHoverCard memberId="m_nova">Nova</MemberHoverCard>);
    const trigger = screen.getByText("Nova");
    expect(trigger.className).toBe("inline-flex");
    hover(trigger);
    advance(349);
    expect(document.querySelector(".hover-card")).toBeNull();
    advance(1);
    expect(document.querySelector(".qd-z-card .hover-card")).not.toBeNull();
    leave(trigger);
    advance(119);
    expect(document.querySelector(".hover-card")).not.toBeNull();
    advance(1);
    expect(document.querySelector(".hover-card")).toBeNull();
  });

  it("shows a paused agent's tag with its avatar in the offline look", () => {
    render(<MemberHoverCard memberId="m_nova">Nova</MemberHoverCard>);
    hover(screen.getByText("Nova"));
    advance(350);
    const card = document.querySelector(".hover-card")!;
    expect(card.querySelector(".hc-status")?.textContent).toBe("paused");
    expect(card.querySelector(".hc-handle")?.textContent).toBe("@nova");
    expect(card.querySelector(".hc-title")?.textContent).toBe("Researcher");
    expect(card.querySelector(".av")?.className).toBe("av agent lg");
    expect(card.querySelector(".pres")?.className).toBe("pres agent");
    expect(card.querySelector(".hc-statusline")).toBeNull();
    expect(card.querySelector(".hc-hint")?.textContent).toBe("Click avatar or name for full profile");
  });

  it("shows a person's live presence and status line", () => {
    act(() => uiStore.getState().setPresence("m_ada", "busy"));
    render(<MemberHoverCard memberId="m_ada">Ada</MemberHoverCard>);
    hover(screen.getByText("Ada"));
    advance(350);
    const card = document.querySelector(".hover-card")!;
    expect(card.querySelector(".hc-status")?.textContent).toBe("busy");
    expect(card.querySelector(".pres")?.className).toBe("pres busy");
    expect(card.querySelector(".hc-statusline")?.textContent).toContain("In a meeting");
    act(() => uiStore.getState().setPresence("m_ada", null));
  });
});
