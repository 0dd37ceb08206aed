import { cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { shellStore } from "../shell/index.ts";
import { uiStore } from "../state/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { settleInAct } from "../state/testing/renderState.ts";
import { TaskModal } from "./TaskModal.tsx";
import type { TaskDetail } from "./task.ts";
import { MEMBERS, renderWork, task } from "./workFixture.tsx";

beforeEach(() => {
  uiStore.getState().setDirectory([...MEMBERS.humans, ...MEMBERS.agents]);
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  uiStore.getState().closeViewer();
  shellStore.setState({ platform: null });
});

const COMMENT = { id: "c1", memberId: "m_ada", bodyMd: "Looks good @scout", ts: "2027-03-01T09:05:00.000Z", attachmentsJson: [] };

function detail(comments = [COMMENT]): TaskDetail {
  return {
    task: task({ id: "t1", title: "Write docs" }),
    subtasks: [],
    comments,
    activity: [
      { id: "a2", kind: "status_changed", payload: { to: "review" }, actorMemberId: "m_ada", ts: "2027-03-01T09:00:00.000Z" },
      { id: "a1", kind: "created", payload: {}, actorMemberId: "m_unknown_person", ts: "2027-03-01T08:00:00.000Z" },
    ],
    links: [],
  };
}

async function modal(artifacts: unknown[] = [], comments = [COMMENT]) {
  const fixture = renderWork(<TaskModal taskId="t1" onClose={() => undefined} />);
  fixture.api
    .handle("GET", "/tasks/t1", () => detail(comments))
    .handle("GET", "/tasks/t1/artifacts", () => ({ artifacts }))
    .handle("POST", "/tasks/t1/comments", () => ({}));
  fixture.mount();
  await screen.findByText("Comments");
  return fixture;
}

async function compose(value: string) {
  fireEvent.click(screen.getByText("Add a comment…"));
  const box = await screen.findByLabelText<HTMLTextAreaElement>("Comment");
  fireEvent.change(box, { target: { value, selectionStart: value.length } });
  return box;
}

describe("comments", () => {
  it("show the author, the time and the rendered body", async () => {
    await modal();
    const row = document.querySelector('[data-comment-id="c1"]')!;
    expect(row.querySelector(".name")?.textContent).toBe("Ada Lovelace");
    expect(row.querySelector(".handle")?.textContent).toBe("@ada");
    expect(row.querySelector(".time")?.textContent).toMatch(/^\d\d:\d\d$/);
    expect(row.querySelector(".msg-body")?.innerHTML).toContain("scout");
    expect(row.querySelector('[title="Delete"]')).toBeNull();
  });

  it("show a comment delivered twice once", async () => {
    const { live } = await modal();
    const comment = { ...COMMENT, id: "c2", memberId: "m_me", bodyMd: "twice" };
    await live({ type: "task.comment.new", taskId: "t1", comment });
    await live({ type: "task.comment.new", taskId: "t1", comment });
    expect(screen.getAllByText("twice")).toHaveLength(1);
    expect(document.querySelector(".tm-comments .tm-section-count")?.textContent).toBe("2");
  });

  it("suggest members at an at sign, everyone first and never the writer", async () => {
    await modal();
    await compose("@");
    const items = screen.getAllByRole("option").map((item) => item.querySelector(".mi-handle")?.textContent);
    expect(items).toEqual(["@everyone", "@ada", "@scout"]);
    expect(screen.getByText("agent")).toBeTruthy();
  });

  it("pick with Enter without saving, wrap with ArrowUp, and save with Ctrl+Enter", async () => {
    const { api } = await modal();
    const box = await compose("Ping @");
    fireEvent.keyDown(box, { key: "ArrowUp" });
    expect(screen.getAllByRole("option")[2]?.getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(box, { key: "Enter" });
    expect(box.value).toBe("Ping @scout ");
    expect(api.callsTo("POST", "/tasks/t1/comments")).toEqual([]);
    fireEvent.change(box, { target: { value: "Ping @scout and @everyone ", selectionStart: 26 } });
    fireEvent.keyDown(box, { key: "Enter", ctrlKey: true });
    await waitFor(() => expect(api.callsTo("POST", "/tasks/t1/comments")).toHaveLength(1));
    expect(api.callsTo("POST", "/tasks/t1/comments")[0]?.body).toEqual({
      bodyMd: "Ping @scout and @everyone",
      mentions: ["m_scout", "m_ada"],
    });
    await waitFor(() => expect(screen.queryByLabelText("Comment")).toBeNull());
  });

  it.each([
    ["macOS", "macos", "⌘↵", { metaKey: true }],
    ["Linux", "linux", "Ctrl+↵", { ctrlKey: true }],
  ])("on %s name the key that saves, and save with it", async (_platform, platform, hint, keys) => {
    shellStore.getState().setPlatform(platform);
    const { api } = await modal();
    const box = await compose("Shipped");
    expect(box.placeholder).toBe(`Write a comment. ${hint} to save, Esc to cancel. @ to mention.`);
    fireEvent.keyDown(box, { key: "Enter", ...keys });
    await waitFor(() => expect(api.callsTo("POST", "/tasks/t1/comments")).toHaveLength(1));
  });

  it("close with Escape in the composer, clearing the text, and leave the modal open", async () => {
    const onClose = vi.fn();
    const fixture = renderWork(<TaskModal taskId="t1" onClose={onClose} />);
    fixture.api.handle("GET", "/tasks/t1", () => detail()).handle("GET", "/tasks/t1/artifacts", () => ({ artifacts: [] }));
    fixture.mount();
    await screen.findByText("Comments");
    const box = await compose("draft");
    fireEvent.keyDown(box, { key: "Escape" });
    await waitFor(() => expect(screen.queryByLabelText("Comment")).toBeNull());
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText("Add a comment…"));
    expect((await screen.findByLabelText<HTMLTextAreaElement>("Comment")).value).toBe("");
  });

  it("keep the text after a failed post, for the next opening", async () => {
    const { api } = await modal();
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    api.handle("POST", "/tasks/t1/comments", () => {
      throw new ApiError(500, {});
    });
    await compose("Not lost");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Comment failed: http_500"));
    fireEvent.click(await screen.findByText("Add a comment…"));
    expect((await screen.findByLabelText<HTMLTextAreaElement>("Comment")).value).toBe("Not lost");
  });
});

describe("deliverables", () => {
  const file = (name: string) => new File(["x"], name, { type: "text/plain" });

  it("upload a dropped set one by one, going on after a failure", async () => {
    const { api } = await modal();
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    let count = 0;
    api.handle("POST", "/tasks/t1/artifacts", () => {
      count += 1;
      if (count === 2) throw new ApiError(413, { error: "too_large" });
      return {};
    });
    const zone = document.querySelector(".tm-deliverables-drop")!;
    fireEvent.drop(zone, { dataTransfer: { files: [file("a.txt"), file("b.txt"), file("c.txt")], types: ["Files"] } });
    await waitFor(() => expect(api.callsTo("POST", "/tasks/t1/artifacts")).toHaveLength(3));
    expect(alert).toHaveBeenCalledTimes(1);
    expect(alert).toHaveBeenCalledWith("Upload failed (b.txt): too_large");
  });

  it("show one upload indicator for as long as any dropped set uploads", async () => {
    const { api } = await modal();
    const replies = new Map<string, ReturnType<typeof deferred<unknown>>>();
    api.handle("POST", "/tasks/t1/artifacts", () => {
      const reply = deferred<unknown>();
      replies.set(`upload${replies.size + 1}`, reply);
      return reply.promise;
    });
    const zone = document.querySelector(".tm-deliverables-drop")!;
    const button = () => screen.getByRole("button", { name: /Upload/ });
    fireEvent.drop(zone, { dataTransfer: { files: [file("a.txt")], types: ["Files"] } });
    fireEvent.drop(zone, { dataTransfer: { files: [file("b.txt")], types: ["Files"] } });
    await waitFor(() => expect(replies.size).toBe(2));
    expect(button().textContent).toContain("Uploading…");

    await settleInAct(() => replies.get("upload1")!.resolve({}));
    expect(button().textContent).toContain("Uploading…");
    expect(button()).toHaveProperty("disabled", true);

    await settleInAct(() => replies.get("upload2")!.resolve({}));
    expect(button().textContent).not.toContain("Uploading…");
    expect(button()).toHaveProperty("disabled", false);
  });

  it("show versions above 1, sizes and uploaders, and open the viewer", async () => {
    await modal([
      {
        id: "f1",
        name: "plan.pdf",
        contentType: "application/pdf",
        size: 1536,
        version: 1,
        createdBy: "m_me",
        createdByHandle: "me",
        url: "/api/files/f1/plan.pdf",
      },
      { id: "f2", name: "plan.pdf", contentType: "", size: 0, version: 2, createdBy: "m_ada", url: "/api/files/f2/plan.pdf" },
    ]);
    const rows = await waitFor(() => {
      const found = [...document.querySelectorAll(".tm-deliverable")];
      expect(found).toHaveLength(2);
      return found;
    });
    expect(rows[0]?.textContent).toBe("plan.pdf2 KB · @me");
    expect(rows[1]?.textContent).toBe("plan.pdfv2");
    expect(rows[0]?.querySelector('[title="Delete deliverable"]')).not.toBeNull();
    expect(rows[1]?.querySelector('[title="Delete deliverable"]')).toBeNull();
    fireEvent.click(rows[1]!.querySelector("button")!);
    expect(uiStore.getState().viewerFile).toMatchObject({ id: "f2", key: "f2" });
    expect(uiStore.getState().viewerSiblings).toHaveLength(2);
  });

  it.each([
    { state: "loading", reply: () => new Promise(() => undefined), shown: "Loading deliverables…" },
    {
      state: "failed",
      reply: () => {
        throw new ApiError(502, {});
      },
      shown: "Server error (502). Try again.Retry",
    },
  ])("say so while their list is $state, not that there are none", async ({ reply, shown }) => {
    const fixture = renderWork(<TaskModal taskId="t1" onClose={() => undefined} />);
    fixture.api.handle("GET", "/tasks/t1", () => detail()).handle("GET", "/tasks/t1/artifacts", reply);
    fixture.mount();
    await screen.findByText("Deliverables");
    await waitFor(() => expect(document.querySelector(".tm-deliverables-drop")?.textContent).toBe(shown));
  });

  it("delete your own only after the confirmation", async () => {
    const { api } = await modal([
      { id: "f1", name: "plan.pdf", contentType: "application/pdf", size: 10, version: 1, createdBy: "m_me", url: "/u" },
    ]);
    api.handle("DELETE", "/tasks/t1/artifacts/f1", () => undefined);
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const button = await screen.findByTitle("Delete deliverable");
    fireEvent.click(button);
    fireEvent.click(button);
    expect(confirm).toHaveBeenCalledWith('Delete deliverable "plan.pdf"?');
    await settleInAct(() => undefined);
    expect(api.callsTo("DELETE", "/tasks/t1/artifacts/f1")).toHaveLength(1);
  });
});

describe("a failed deletion", () => {
  const OWN_FILE = { id: "f1", name: "plan.pdf", contentType: "application/pdf", size: 10, version: 1, createdBy: "m_me", url: "/u" };

  it.each([
    { what: "comment", button: "Delete comment", path: "/tasks/t1/comments/c2", shown: "Mine to remove" },
    { what: "deliverable", button: "Delete deliverable", path: "/tasks/t1/artifacts/f1", shown: "plan.pdf" },
  ])("of a $what says so and keeps it", async ({ button, path, shown }) => {
    const { api } = await modal([OWN_FILE], [{ ...COMMENT, id: "c2", memberId: "m_me", bodyMd: "Mine to remove" }]);
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    api.handle("DELETE", path, () => {
      throw new ApiError(403, { error: "forbidden" });
    });
    fireEvent.click(await screen.findByLabelText(button));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Delete failed: forbidden"));
    expect(screen.getByText(shown)).toBeTruthy();
  });
});

it("lists the activity with times and actors", async () => {
  await modal();
  const rows = [...document.querySelectorAll(".tm-activity-row")].map((row) => row.textContent.replace(/^\d\d:\d\d/, "HH:MM"));
  expect(rows).toEqual(["HH:MM · status → review · by @ada", "HH:MM · created · by @m_unkn"]);
});
