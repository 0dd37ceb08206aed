import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NoticeStack } from "./NoticeStack.tsx";
import { createShellStore } from "./shellStore.ts";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function advance(ms: number): void {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

describe("NoticeStack", () => {
  it("renders nothing without items", () => {
    const { container } = render(<NoticeStack store={createShellStore()} locale="en" />);
    expect(container.innerHTML).toBe("");
  });

  it("keeps the keychain warning until it is dismissed", () => {
    const store = createShellStore();
    store.getState().setSecretDown(true);
    render(<NoticeStack store={store} locale="en" />);
    advance(60_000);
    expect(screen.getByRole("status").textContent).toContain("Couldn't save your sign-in on this device.");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(store.getState().secretDown).toBe(false);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("shows both items, each with its own dismiss button", () => {
    const store = createShellStore();
    store.getState().setSecretDown(true);
    store.getState().setNotice("not_found");
    render(<NoticeStack store={store} locale="ko" />);
    expect(screen.getByRole("status").textContent).toContain("찾을 수 없는 대화예요.");
    const buttons = screen.getAllByRole("button", { name: "닫기" });
    expect(buttons).toHaveLength(2);
    fireEvent.click(buttons[1] as HTMLElement);
    expect(store.getState()).toMatchObject({ secretDown: true, notice: null });
  });

  it("clears a notice after 6 s", () => {
    const store = createShellStore();
    render(<NoticeStack store={store} locale="en" />);
    act(() => store.getState().setNotice("other_workspace"));
    expect(screen.getByRole("status").textContent).toContain("That link is for another team.");
    advance(5_999);
    expect(store.getState().notice).toBe("other_workspace");
    advance(1);
    expect(store.getState().notice).toBeNull();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("gives a different notice its own 6 s", () => {
    const store = createShellStore();
    render(<NoticeStack store={store} locale="en" />);
    act(() => store.getState().setNotice("other_workspace"));
    advance(4_000);
    act(() => store.getState().setNotice("not_found"));
    expect(screen.getByRole("status").textContent).toContain("That conversation could not be found.");
    advance(5_999);
    expect(store.getState().notice).toBe("not_found");
    advance(1);
    expect(store.getState().notice).toBeNull();
  });

  it("does not extend a notice that is set again", () => {
    const store = createShellStore();
    render(<NoticeStack store={store} locale="en" />);
    act(() => store.getState().setNotice("not_found"));
    advance(4_000);
    act(() => store.getState().setNotice("not_found"));
    advance(2_000);
    expect(store.getState().notice).toBeNull();
  });
});
