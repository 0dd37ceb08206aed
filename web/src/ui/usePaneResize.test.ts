// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import type { MouseEvent as ReactMouseEvent } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createUiStore } from "../state/index.ts";
import { usePaneResize } from "./usePaneResize.ts";

function paneFixture(width: number) {
  const store = createUiStore({ now: () => 0, storage: () => null });
  store.getState().setThreadWidth(width);
  const setWidth = (px: number) => store.getState().setThreadWidth(px);
  const hook = renderHook(() => usePaneResize(store.getState().threadWidth, setWidth));
  const preventDefault = vi.fn();
  const press = (clientX: number) => act(() => hook.result.current({ clientX, preventDefault } as unknown as ReactMouseEvent));
  const move = (clientX: number) => act(() => void window.dispatchEvent(new MouseEvent("mousemove", { clientX })));
  const release = () => act(() => void window.dispatchEvent(new MouseEvent("mouseup")));
  return { store, hook, press, move, release, preventDefault, width: () => store.getState().threadWidth };
}

describe("usePaneResize", () => {
  afterEach(() => {
    cleanup();
    document.body.style.cursor = "";
    document.body.style.userSelect = "";
  });

  it.each([
    ["100 px to the left widens by 100", 400, 500, 400, 500],
    ["to the right narrows", 400, 500, 550, 350],
    ["far left stops at the widest", 600, 500, 100, 720],
    ["far right stops at the narrowest", 300, 500, 900, 280],
  ])("%s", (_, start, from, to, expected) => {
    const pane = paneFixture(start);
    pane.press(from);
    pane.move(to);
    expect(pane.width()).toBe(expected);
    pane.release();
  });

  it("sets the drag cursor, then restores the body's style and stops following on release", () => {
    document.body.style.cursor = "help";
    const pane = paneFixture(400);
    pane.press(500);
    expect(pane.preventDefault).toHaveBeenCalled();
    expect(document.body.style.cursor).toBe("col-resize");
    expect(document.body.style.userSelect).toBe("none");
    pane.release();
    expect(document.body.style.cursor).toBe("help");
    expect(document.body.style.userSelect).toBe("");
    pane.move(300);
    expect(pane.width()).toBe(400);
  });

  it("stops a drag that is still running when the pane unmounts", () => {
    const pane = paneFixture(400);
    pane.press(500);
    pane.hook.unmount();
    expect(document.body.style.cursor).toBe("");
    pane.move(300);
    expect(pane.width()).toBe(400);
  });
});
