import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { settleInAct, stateFixture } from "../state/testing/renderState.ts";
import { ReportDialog } from "./ReportDialog.tsx";
import type { ReportTarget } from "./reports.ts";

afterEach(cleanup);

const messageTarget: ReportTarget = { kind: "message", id: "msg_1", label: "Ben's message" };

function openDialog(target: ReportTarget = messageTarget) {
  const { api, wrapper } = stateFixture();
  const onClose = vi.fn();
  render(<ReportDialog target={target} onClose={onClose} />, { wrapper });
  const send = () => screen.getByRole("button", { name: /Send report|Sending…/ });
  const note = () => screen.getByLabelText<HTMLTextAreaElement>(/More detail/);
  const type = (text: string) => fireEvent.change(note(), { target: { value: text } });
  const choose = (label: string) => fireEvent.click(screen.getByRole("radio", { name: label }));
  return { api, onClose, send, note, type, choose, counter: () => document.querySelector("[aria-live='polite']")! };
}

describe("ReportDialog", () => {
  it("offers the four reasons and needs one before sending", () => {
    const view = openDialog();
    expect(screen.getByRole("dialog", { name: "Report" }).className).toBe("qd-modal-pop report-dialog");
    expect(screen.getByRole("heading").textContent).toBe("Report Ben's message");
    expect(screen.getAllByRole("radio").map((radio) => radio.closest("label")?.textContent)).toEqual([
      "Spam or a scam",
      "Harassment or bullying",
      "Inappropriate content",
      "Something else",
    ]);
    expect(view.send()).toHaveProperty("disabled", true);
    view.choose("Spam or a scam");
    expect(view.send()).toHaveProperty("disabled", false);
  });

  it.each([
    ["500 code points", "x".repeat(500), "500/500", false],
    ["501 code points", "x".repeat(501), "501/500", true],
    ["500 emoji", "😀".repeat(500), "500/500", false],
    ["500 code points inside spaces", `  ${"x".repeat(500)}  `, "500/500", false],
  ])("a note of %s", (_, text, count, over) => {
    const view = openDialog();
    view.choose("Something else");
    view.type(text);
    expect(view.counter().textContent).toBe(count);
    expect(view.counter().classList.contains("over")).toBe(over);
    expect(view.send()).toHaveProperty("disabled", over);
  });

  it("sends the trimmed note and switches to the sent view with focus on Close", async () => {
    const view = openDialog();
    const reply = deferred<unknown>();
    view.api.handle("POST", "/messages/msg_1/report", () => reply.promise);
    view.choose("Harassment or bullying");
    view.type("   ");
    fireEvent.click(view.send());
    await waitFor(() => expect(view.send().textContent).toBe("Sending…"));
    expect(view.send()).toHaveProperty("disabled", true);
    expect(view.api.callsTo("POST", "/messages/msg_1/report")[0]?.body).toEqual({ reason: "harassment", note: "" });

    await settleInAct(() => reply.resolve(null));
    await waitFor(() => expect(screen.getByRole("heading").textContent).toBe("Report sent"));
    expect(screen.getByText("Thanks. The team's admins will review it. The person you reported isn't told.")).toBeTruthy();
    const close = screen.getByRole("button", { name: "Close" });
    expect(document.activeElement).toBe(close);
    fireEvent.click(close);
    expect(view.onClose).toHaveBeenCalled();
  });

  it("reports a member through the member call", async () => {
    const view = openDialog({ kind: "member", id: "m_ben", label: "Ben" });
    view.api.handle("POST", "/members/m_ben/report", () => null);
    view.choose("Spam or a scam");
    view.type(" buys followers ");
    fireEvent.click(view.send());
    await screen.findByText("Report sent");
    expect(view.api.callsTo("POST", "/members/m_ben/report")[0]?.body).toEqual({ reason: "spam", note: "buys followers" });
  });

  it.each([
    [new ApiError(400, { error: "cannot_report_self" }), "You can't report yourself."],
    [new ApiError(429, {}), "Too many attempts. Try again in a little while."],
    [new TypeError("Failed to fetch"), "Something went wrong. Try again."],
  ])("shows a failure inline and keeps what was typed: %s", async (failure, sentence) => {
    const view = openDialog();
    view.api.handle("POST", "/messages/msg_1/report", () => Promise.reject(failure));
    view.choose("Inappropriate content");
    view.type("rude");
    fireEvent.click(view.send());
    expect((await screen.findByRole("alert")).textContent).toBe(sentence);
    expect(screen.getByRole("alert").className).toBe("report-error");
    expect(view.note().value).toBe("rude");
    expect(screen.getByRole("radio", { name: "Inappropriate content" })).toHaveProperty("checked", true);
    expect(view.send()).toHaveProperty("disabled", false);

    view.api.handle("POST", "/messages/msg_1/report", () => null);
    fireEvent.click(view.send());
    await screen.findByText("Report sent");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("closes on Cancel", () => {
    const view = openDialog();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(view.onClose).toHaveBeenCalledTimes(1);
  });
});
