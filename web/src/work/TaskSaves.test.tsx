import { cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { flushRenders, settleInAct } from "../state/testing/renderState.ts";
import { TaskModal } from "./TaskModal.tsx";
import { renderWork, task } from "./workFixture.tsx";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

/** The modal over a server that stores each label list it is sent and answers when the test says. */
async function labelledTask(labels: string[]) {
  const fixture = renderWork(<TaskModal taskId="t1" onClose={() => undefined} />);
  let stored = labels;
  const replies: ReturnType<typeof deferred<unknown>>[] = [];
  fixture.api
    .handle("GET", "/tasks/t1", () => ({ task: task({ id: "t1", labels: stored }), subtasks: [], comments: [], activity: [], links: [] }))
    .handle("GET", "/tasks", () => ({ tasks: [], nextCursor: null }))
    .handle("PUT", "/tasks/t1/labels", ({ body }) => {
      stored = (body as { labels: string[] }).labels;
      const reply = deferred<unknown>();
      replies.push(reply);
      return reply.promise;
    });
  fixture.mount();
  await screen.findByLabelText("New label");
  const answerNext = async () => {
    await waitFor(() => expect(replies.length).toBeGreaterThan(0));
    await settleInAct(() => replies.shift()?.resolve({}));
    await flushRenders();
  };
  return {
    sent: () => fixture.api.callsTo("PUT", "/tasks/t1/labels").map((call) => (call.body as { labels: string[] }).labels),
    stored: () => stored,
    chips: () => [...document.querySelectorAll(".tm-rail .kc-label")].map((chip) => chip.textContent),
    answerNext,
  };
}

describe("label changes made quickly one after another", () => {
  it("two removals both hold: the second is made to the list the first left", async () => {
    const labels = await labelledTask(["docs", "beta", "ops"]);
    fireEvent.click(screen.getByLabelText("Remove label docs"));
    fireEvent.click(screen.getByLabelText("Remove label beta"));
    await labels.answerNext();
    await labels.answerNext();
    expect(labels.sent()).toEqual([["beta", "ops"], ["ops"]]);
    expect(labels.stored()).toEqual(["ops"]);
    await waitFor(() => expect(labels.chips()).toEqual(["ops"]));
  });

  it("a label added while the first one saves keeps the first", async () => {
    const labels = await labelledTask(["docs"]);
    const input = screen.getByLabelText<HTMLInputElement>("New label");
    fireEvent.change(input, { target: { value: "beta" } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.change(input, { target: { value: "ops" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await labels.answerNext();
    await labels.answerNext();
    expect(labels.sent()).toEqual([
      ["docs", "beta"],
      ["docs", "beta", "ops"],
    ]);
    await waitFor(() => expect(labels.chips()).toEqual(["docs", "beta", "ops"]));
    expect(input.value).toBe("");
  });

  it("a second press on a label's remove while it is removed sends nothing more", async () => {
    const labels = await labelledTask(["docs", "beta"]);
    const remove = screen.getByLabelText("Remove label docs");
    fireEvent.click(remove);
    fireEvent.click(remove);
    await labels.answerNext();
    await waitFor(() => expect(labels.chips()).toEqual(["beta"]));
    expect(labels.sent()).toEqual([["beta"]]);
  });

  it("an Enter in a label box holding only spaces sends nothing", async () => {
    const labels = await labelledTask(["docs"]);
    const input = screen.getByLabelText<HTMLInputElement>("New label");
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.keyDown(input, { key: "Enter" });
    await flushRenders();
    expect(labels.sent()).toEqual([]);
  });
});

describe("the boxes that add a subtask or a link", () => {
  it.each([
    { placeholder: "+ subtask", path: "/tasks", sent: { title: "Proofread", parentId: "t1" } },
    { placeholder: "task_id to link", path: "/tasks/t1/links", sent: { linkedTaskId: "Proofread", kind: "relates" } },
  ])("$placeholder keeps what was typed while it saved, and sends a double Enter once", async ({ placeholder, path, sent }) => {
    const fixture = renderWork(<TaskModal taskId="t1" onClose={() => undefined} />);
    const reply = deferred<unknown>();
    fixture.api
      .handle("GET", "/tasks/t1", () => ({ task: task({ id: "t1" }), subtasks: [], comments: [], activity: [], links: [] }))
      .handle("GET", "/tasks", () => ({ tasks: [], nextCursor: null }))
      .handle("POST", path, () => reply.promise);
    fixture.mount();
    const input = await screen.findByPlaceholderText<HTMLInputElement>(placeholder);
    fireEvent.change(input, { target: { value: "Proofread" } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.change(input, { target: { value: "Proofread twice" } });
    await settleInAct(() => reply.resolve({}));
    await flushRenders();
    expect(input.value).toBe("Proofread twice");
    expect(fixture.api.callsTo("POST", path).map((call) => call.body)).toEqual([sent]);
  });
});

describe("a comment's delete", () => {
  it("pressed twice sends one request and reports nothing", async () => {
    const fixture = renderWork(<TaskModal taskId="t1" onClose={() => undefined} />);
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const deletion = deferred<unknown>();
    let comments = [{ id: "c1", memberId: "m_me", bodyMd: "Mine to remove", ts: "2027-03-01T09:05:00.000Z", attachmentsJson: [] }];
    fixture.api
      .handle("GET", "/tasks/t1", () => ({ task: task({ id: "t1" }), subtasks: [], comments, activity: [], links: [] }))
      .handle("GET", "/tasks/t1/artifacts", () => ({ artifacts: [] }))
      .handle("DELETE", "/tasks/t1/comments/c1", () => {
        // As the server answers a comment that is gone.
        if (comments.length === 0) throw new ApiError(404, { error: "not_found" });
        comments = [];
        return deletion.promise;
      });
    fixture.mount();
    const button = await screen.findByLabelText("Delete comment");
    fireEvent.click(button);
    fireEvent.click(button);
    await settleInAct(() => deletion.resolve(undefined));
    await waitFor(() => expect(screen.queryByText("Mine to remove")).toBeNull());
    expect(fixture.api.callsTo("DELETE", "/tasks/t1/comments/c1")).toHaveLength(1);
    expect(alert).not.toHaveBeenCalled();
  });
});
