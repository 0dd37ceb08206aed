import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BrandLockup } from "./BrandLockup.tsx";
import { Button, ButtonLink, type ButtonLook } from "./Button.tsx";
import { Drawer, DrawerClose, DrawerTitle } from "./Drawer.tsx";
import { Modal } from "./Modal.tsx";
import { OverflowMenu } from "./OverflowMenu.tsx";
import { Popover } from "./Popover.tsx";
import { Tooltip } from "./Tooltip.tsx";

class NoResizeObserver {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}

beforeEach(() => vi.stubGlobal("ResizeObserver", NoResizeObserver));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("Modal", () => {
  it("asks its owner to close on Escape and on a backdrop click", async () => {
    const onClose = vi.fn();
    render(
      <Modal onClose={onClose} className="report-dialog" aria-label="Report">
        <p>Body</p>
      </Modal>,
    );
    const dialog = screen.getByRole("dialog", { name: "Report" });
    expect(dialog.className).toBe("qd-modal-pop report-dialog");
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    // The primitive starts listening for outside presses one tick after it opens.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    const backdrop = document.querySelector(".qd-modal-backdrop")!;
    fireEvent.pointerDown(backdrop, { pointerType: "mouse" });
    fireEvent.click(backdrop);
    await act(() => Promise.resolve());
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("renders as the given element with its style", () => {
    render(
      <Modal onClose={() => {}} render={<form data-testid="as-form" />} style={{ width: 300 }} backdropClassName="dim">
        <input aria-label="field" />
      </Modal>,
    );
    const form = screen.getByTestId("as-form");
    expect(form.tagName).toBe("FORM");
    expect(form.getAttribute("role")).toBe("dialog");
    expect(form.className).toBe("qd-modal-pop");
    expect(form.style.width).toBe("300px");
    expect(form.querySelector("input")).not.toBeNull();
    expect(document.querySelector(".dim")).not.toBeNull();
  });
});

describe("Button", () => {
  // The classes the style sheet draws each look with, and the page benchmarks and window tests find.
  it.each<[string, ButtonLook, string]>([
    ["a compact secondary one by default", {}, "btn sm"],
    ["a compact primary one", { variant: "primary" }, "btn sm primary"],
    ["a compact danger one", { variant: "danger" }, "btn sm danger"],
    ["a normal one", { size: "normal" }, "btn"],
    ["a normal primary one", { variant: "primary", size: "normal" }, "btn primary"],
    ["one beside fields", { size: "field" }, "btn md"],
    ["a primary one beside fields", { variant: "primary", size: "field" }, "btn md primary"],
    ["one that shrinks while pressed", { shrinkOnPress: true }, "btn sm btn-scale"],
    ["one with a class of the screen", { className: "member-hover-btn" }, "btn sm member-hover-btn"],
    ["a toolbar one", { variant: "toolbar" }, "tb-btn"],
    ["an icon one with a class of the screen", { variant: "icon", className: "kh-menu" }, "ghost-btn kh-menu"],
  ])("draws %s", (_case, look, classes) => {
    render(<Button {...look}>Go</Button>);
    expect(screen.getByRole("button", { name: "Go" }).className).toBe(classes);
  });

  it("submits its form only when told to", () => {
    const submit = vi.fn((event: { preventDefault: () => void }) => event.preventDefault());
    render(
      <form onSubmit={submit}>
        <Button>Cancel</Button>
        <Button type="submit" variant="primary">
          Save
        </Button>
      </form>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(submit).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(submit).toHaveBeenCalledTimes(1);
  });

  it("as a link goes to a page of the application or to a file", () => {
    render(
      <MemoryRouter>
        <ButtonLink to="/reports" size="normal">
          Review reports
        </ButtonLink>
        <ButtonLink variant="primary" href="/files/b" download="photo.png">
          Download
        </ButtonLink>
      </MemoryRouter>,
    );
    const page = screen.getByRole("link", { name: "Review reports" });
    expect([page.getAttribute("href"), page.className]).toEqual(["/reports", "btn"]);
    const file = screen.getByRole("link", { name: "Download" });
    expect([file.getAttribute("href"), file.getAttribute("download"), file.className]).toEqual(["/files/b", "photo.png", "btn sm primary"]);
  });
});

describe("Modal with a title", () => {
  it("wears the frame: the title names it, the close button asks its owner to close", () => {
    const onClose = vi.fn();
    render(
      <Modal onClose={onClose} title="Add an agent" subtitle="Install or attach one." width={560}>
        <p>Body</p>
      </Modal>,
    );
    const dialog = screen.getByRole("dialog", { name: "Add an agent" });
    expect(dialog.className).toBe("qd-modal-pop agent-dialog");
    expect(dialog.style.getPropertyValue("--agent-dialog-width")).toBe("560px");
    expect(dialog.querySelector(".agent-dialog-head h2")?.textContent).toBe("Add an agent");
    expect(dialog.querySelector(".agent-dialog-sub")?.textContent).toBe("Install or attach one.");
    expect(dialog.querySelector(".agent-dialog-body")?.textContent).toBe("Body");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("is 520 pixels wide unless told and shows no subtitle without one", () => {
    render(<Modal onClose={() => {}} title="Invite" />);
    const dialog = screen.getByRole("dialog", { name: "Invite" });
    expect(dialog.style.getPropertyValue("--agent-dialog-width")).toBe("520px");
    expect(dialog.querySelector(".agent-dialog-sub")).toBeNull();
  });
});

describe("Popover", () => {
  function Picker() {
    const [open, setOpen] = useState(false);
    return (
      <Popover open={open} onOpenChange={setOpen} trigger={<button type="button">Status</button>}>
        <p>Options</p>
      </Popover>
    );
  }

  it("opens below its trigger and closes on Escape", () => {
    render(<Picker />);
    const trigger = screen.getByRole("button", { name: "Status" });
    expect(trigger.getAttribute("aria-expanded")).toBe("false");
    fireEvent.click(trigger);
    expect(trigger.getAttribute("aria-expanded")).toBe("true");
    const panel = screen.getByRole("dialog");
    expect(panel.closest(".qd-z-pop")).not.toBeNull();
    expect(document.querySelector("[data-radix-popper-content-wrapper] [data-side='bottom'][data-align='start']")).not.toBeNull();
    fireEvent.keyDown(panel, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(trigger.getAttribute("aria-expanded")).toBe("false");
  });
});

describe("Drawer", () => {
  function Inbox() {
    const [open, setOpen] = useState(false);
    return (
      <Drawer
        open={open}
        onOpenChange={setOpen}
        trigger={
          <Button variant="toolbar" className="notif-bell" aria-label="Inbox">
            3
          </Button>
        }
        label="Inbox"
        className="side"
        backdropClassName="side-backdrop"
      >
        <DrawerTitle>Inbox</DrawerTitle>
        <DrawerClose aria-label="Close inbox">×</DrawerClose>
      </Drawer>
    );
  }

  it.each([
    ["Escape", () => fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" })],
    ["its close button", () => fireEvent.click(screen.getByRole("button", { name: "Close inbox" }))],
  ])("opens from a kit button and on %s closes and gives the focus back to it", async (_case, close) => {
    render(<Inbox />);
    const trigger = screen.getByRole("button", { name: "Inbox" });
    expect([trigger.className, trigger.getAttribute("aria-haspopup")]).toEqual(["tb-btn notif-bell", "dialog"]);
    fireEvent.click(trigger);
    const drawer = screen.getByRole("dialog", { name: "Inbox" });
    expect([drawer.tagName, drawer.className, trigger.getAttribute("data-state")]).toEqual(["ASIDE", "side", "open"]);
    expect(document.querySelector(".side-backdrop")).not.toBeNull();
    close();
    expect(screen.queryByRole("dialog")).toBeNull();
    // The primitive gives the focus back once the drawer has gone, a tick after it closes.
    await waitFor(() => expect(document.activeElement).toBe(trigger));
  });
});

describe("OverflowMenu", () => {
  it("lists its items and runs the chosen one", () => {
    const remove = vi.fn();
    const copy = vi.fn();
    render(
      <OverflowMenu
        items={[
          { label: "Copy link", onSelect: copy, icon: <span>i</span> },
          { label: "Delete", onSelect: remove, danger: true },
          { label: "Archived", onSelect: vi.fn(), disabled: true },
        ]}
      />,
    );
    const trigger = screen.getByRole("button", { name: "More" });
    expect(trigger.className).toBe("tb-btn inline-flex items-center gap-1");
    fireEvent.pointerDown(trigger, { button: 0, ctrlKey: false, pointerType: "mouse" });
    const items = screen.getAllByRole("menuitem");
    expect(items.map((item) => item.className)).toEqual(["menu-item", "menu-item danger", "menu-item"]);
    expect(items[0]?.querySelector(".menu-icon")).not.toBeNull();
    expect(items[2]?.getAttribute("aria-disabled")).toBe("true");
    expect(document.querySelector(".qd-z-menu .menu-popover")).not.toBeNull();
    fireEvent.click(items[1]!);
    expect(remove).toHaveBeenCalledTimes(1);
    expect(copy).not.toHaveBeenCalled();
  });
});

describe("Tooltip", () => {
  it("opens after its delay with its classes", () => {
    vi.useFakeTimers();
    render(
      <Tooltip content="Search messages" className="wide" delay={200}>
        <button type="button">Search</button>
      </Tooltip>,
    );
    const trigger = screen.getByRole("button", { name: "Search" });
    fireEvent.pointerMove(trigger, { pointerType: "mouse" });
    act(() => {
      vi.advanceTimersByTime(199);
    });
    expect(document.querySelector(".tooltip")).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(document.querySelector(".qd-z-tip .tooltip.wide")?.textContent).toBe("Search messages");
  });
});

describe("BrandLockup", () => {
  it.each([
    [undefined, "/logo-mark-sm.svg", "24"],
    [63, "/logo-mark-sm.svg", "63"],
    [64, "/logo-mark.svg", "64"],
  ])("size %s uses %s", (size, src, px) => {
    const { container } = render(size === undefined ? <BrandLockup /> : <BrandLockup size={size} />);
    const mark = container.querySelector("img.brand-mark")!;
    expect(mark.getAttribute("src")).toBe(src);
    expect(mark.getAttribute("width")).toBe(px);
    expect(mark.getAttribute("alt")).toBe("");
    expect(container.querySelector(".brand-lockup .brand")?.textContent).toBe("Tallowin");
  });
});
