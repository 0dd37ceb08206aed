import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { settleInAct } from "../state/testing/renderState.ts";
import { createShellStore } from "./shellStore.ts";
import { deferred, FakeBridge } from "./testing/fakeBridge.ts";
import { UpdateBar } from "./UpdateBar.tsx";

afterEach(cleanup);

function offered(version: string | null = "1.5.0") {
  const store = createShellStore();
  store.getState().setUpdate(version);
  return store;
}

describe("UpdateBar", () => {
  it("renders nothing without an offer", () => {
    const { container } = render(<UpdateBar bridge={new FakeBridge()} store={offered(null)} locale="en" />);
    expect(container.innerHTML).toBe("");
  });

  it("offers the version with a restart button and a dismiss button", () => {
    const store = offered();
    render(<UpdateBar bridge={new FakeBridge()} store={store} locale="en" />);
    const bar = screen.getByRole("status");
    expect(bar.className).toBe("shell-statusbar");
    expect(bar.textContent).toContain("Version 1.5.0 is available. Restart to install it.");
    expect(screen.getByRole("button", { name: "Restart" }).className).toBe("btn sm");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(store.getState().update).toBeNull();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("installs on restart and shows the installing state", () => {
    const bridge = new FakeBridge({ update_apply: () => new Promise(() => undefined) });
    const store = offered();
    const { container } = render(<UpdateBar bridge={bridge} store={store} locale="en" />);
    fireEvent.click(screen.getByRole("button", { name: "Restart" }));
    expect(bridge.log).toEqual(["update_apply"]);
    expect(screen.getByRole("status").textContent).toBe("Installing…");
    expect(container.querySelector(".statusbar-pulse")?.getAttribute("aria-hidden")).toBe("true");
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("sends one install for a double click", () => {
    const bridge = new FakeBridge({ update_apply: () => new Promise(() => undefined) });
    render(<UpdateBar bridge={bridge} store={offered()} locale="en" />);
    const restart = screen.getByRole("button", { name: "Restart" });
    restart.click();
    restart.click();
    expect(bridge.log).toEqual(["update_apply"]);
  });

  it("does nothing without a bridge", () => {
    const store = offered();
    render(<UpdateBar bridge={null} store={store} locale="en" />);
    fireEvent.click(screen.getByRole("button", { name: "Restart" }));
    expect(store.getState().installing).toBe(false);
  });

  it("on a failed install reports once, drops the offer and raises the notice", async () => {
    const install = deferred();
    const bridge = new FakeBridge({ update_apply: () => install.promise });
    const report = vi.fn();
    const store = offered();
    render(<UpdateBar bridge={bridge} store={store} report={report} locale="en" />);
    fireEvent.click(screen.getByRole("button", { name: "Restart" }));
    await settleInAct(() => install.reject("update: signature mismatch"));
    expect(report.mock.calls).toEqual([[{ name: "UpdateError", message: "update install failed: update: signature mismatch" }]]);
    expect(store.getState()).toMatchObject({ update: null, installing: false, notice: "update_failed" });
    expect(screen.queryByRole("status")).toBeNull();
  });
});
