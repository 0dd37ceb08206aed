import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import type { MembersReply, Pin } from "../state/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { flushRenders, settleInAct, stateFixture } from "../state/testing/renderState.ts";
import { describeServerCopyForms } from "../state/testing/serverCopyForms.tsx";
import { ChannelMembersDialog } from "./ChannelMembersDialog.tsx";
import { ChannelSettingsDialog } from "./ChannelSettingsDialog.tsx";
import { PinsPanel } from "./PinsPanel.tsx";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function renderWithState(ui: ReactElement, members?: MembersReply) {
  const fixture = stateFixture();
  if (members !== undefined) fixture.api.handle("GET", "/members", () => members);
  const invalidated: unknown[] = [];
  const invalidate = fixture.client.invalidateQueries.bind(fixture.client);
  vi.spyOn(fixture.client, "invalidateQueries").mockImplementation((filters, options) => {
    invalidated.push(filters?.queryKey);
    return invalidate(filters, options);
  });
  const view = render(ui, { wrapper: fixture.wrapper });
  return { ...fixture, view, invalidated };
}

describe("PinsPanel", () => {
  const dir = { m_ada: { memberId: "m_ada", name: "Ada" }, m_ben: { memberId: "m_ben", name: "Ben" } };
  const pin = (id: string, bodyMd: string, memberId = "m_ada", pinnedBy: string | null = "m_ben"): Pin => ({
    id,
    memberId,
    pinnedBy,
    bodyMd,
  });

  it.each([
    [true, [pin("p1", "x")], "Loading pinned messages…"],
    [false, [], "Nothing pinned yet. Pin a decision, a link, or a standing rule so it stops drowning in scrollback."],
  ])("while loading is %s shows its notice", (loading, pins, notice) => {
    render(<PinsPanel pins={pins} loading={loading} dir={dir} onClose={() => {}} />);
    expect(screen.getByText(notice)).toBeTruthy();
    expect(document.querySelector(".pin-entry")).toBeNull();
  });

  it("lists the pins in order as plain text with their authors and pinners", () => {
    const onClose = vi.fn();
    const pins = [pin("p1", "**Ship** on _Friday_\nno later"), pin("p2", "a".repeat(300), "m_gone", null)];
    render(<PinsPanel pins={pins} loading={false} dir={dir} onClose={onClose} />);
    expect(screen.getByRole("dialog", { name: "Pinned messages" })).toBeTruthy();
    expect(screen.getByText("Hover any message and click the pin to keep it here.")).toBeTruthy();
    const entries = [...document.querySelectorAll(".pin-entry")];
    expect(entries.map((entry) => entry.querySelector(".pin-by")?.textContent)).toEqual(["Ada · pinned by Ben", "Unknown"]);
    expect(entries.map((entry) => entry.querySelector(".pin-body")?.textContent)).toEqual([
      "Ship on Friday\nno later",
      `${"a".repeat(280)}…`,
    ]);
    const close = screen.getByRole("button", { name: "Close pinned messages" });
    expect(close.getAttribute("title")).toBe("Close");
    fireEvent.click(close);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("ChannelSettingsDialog", () => {
  function openSettings() {
    const onClose = vi.fn();
    const fixture = renderWithState(
      <ChannelSettingsDialog conversationId="c1" initialName="general" initialTopic="All hands" onClose={onClose} />,
    );
    const name = () => screen.getByLabelText<HTMLInputElement>("Name");
    const topic = () => screen.getByLabelText<HTMLTextAreaElement>("Topic");
    const save = () => screen.getByRole<HTMLButtonElement>("button", { name: /^(Save|Saving…)$/ });
    return { ...fixture, onClose, name, topic, save };
  }

  it("opens with the name focused and keeps Save off for a blank name", () => {
    const view = openSettings();
    expect(screen.getByRole("heading").textContent).toBe("Rename channel");
    expect(document.activeElement).toBe(view.name());
    expect(view.topic().rows).toBe(2);
    fireEvent.change(view.name(), { target: { value: "   " } });
    expect(view.save().disabled).toBe(true);
    fireEvent.change(view.name(), { target: { value: " x " } });
    expect(view.save().disabled).toBe(false);
  });

  it("sends the name and an emptied topic as typed, refetches and closes", async () => {
    const view = openSettings();
    const reply = deferred<unknown>();
    view.api.handle("PATCH", "/conversations/c1", () => reply.promise);
    fireEvent.change(view.name(), { target: { value: " launch " } });
    fireEvent.change(view.topic(), { target: { value: "" } });
    fireEvent.click(view.save());
    await waitFor(() => expect(view.save().textContent).toBe("Saving…"));
    expect(view.save().disabled).toBe(true);
    expect(view.api.callsTo("PATCH", "/conversations/c1")[0]?.body).toEqual({ name: " launch ", topic: "" });

    await settleInAct(() => reply.resolve({}));
    await waitFor(() => expect(view.onClose).toHaveBeenCalledTimes(1));
    expect(view.invalidated).toEqual([["conversations"], ["conversation", "c1"]]);
  });

  it("keeps the dialog open with the error's text when saving fails", async () => {
    const view = openSettings();
    view.api.handle("PATCH", "/conversations/c1", () => {
      throw new ApiError(409, { error: "name_taken" });
    });
    fireEvent.click(view.save());
    expect((await screen.findByRole("alert")).textContent).toBe("name_taken");
    expect(view.onClose).not.toHaveBeenCalled();
    expect(view.save().disabled).toBe(false);
    expect(view.name().value).toBe("general");
  });
});

describe("ChannelMembersDialog", () => {
  const members: MembersReply = {
    humans: [
      { memberId: "m_me", name: "Mia", handle: "mia", kind: "user" },
      { memberId: "m_ben", name: "Ben", handle: "ben", kind: "user", avatarUrl: "/files/ben.png" },
    ],
    agents: [
      { memberId: "m_scout", name: "Scout", handle: "scout", kind: "agent" },
      { memberId: "m_writer", name: "Writer", handle: "writer", kind: "agent", title: "Copy editor" },
      { memberId: "m_analyst", name: "Analyst", handle: "analyst", kind: "agent" },
    ],
  };

  async function openMembers(canRemove: boolean, memberIds = ["m_me", "m_scout", "m_gone", "m_ben"]) {
    const onClose = vi.fn();
    const fixture = renderWithState(
      <ChannelMembersDialog conversationId="c1" memberIds={memberIds} canRemove={canRemove} myMemberId="m_me" onClose={onClose} />,
      members,
    );
    await flushRenders();
    await waitFor(() => expect(document.querySelector(".cm-add")).not.toBeNull());
    const rows = () => [...document.querySelectorAll(".channel-members > .cm-list .cm-row")];
    const rowOf = (name: string) => rows().find((row) => row.querySelector(".cm-name")?.textContent === name)!;
    return { ...fixture, onClose, rows, rowOf };
  }

  it("lists the members by name, unknown ids as unknown, and the agents that can be added", async () => {
    const view = await openMembers(true);
    expect(screen.getByText("4 in this channel")).toBeTruthy();
    expect(view.rows().map((row) => row.querySelector(".cm-name")?.textContent)).toEqual(["Ben", "Mia", "Scout", "unknown"]);
    expect(view.rowOf("unknown").querySelector(".cm-handle")?.textContent).toBe("@unknown");
    const addable = within(screen.getByRole("region", { name: "Agents you can add" }));
    expect(addable.getAllByRole("listitem").map((row) => row.querySelector(".cm-handle")?.textContent)).toEqual([
      "@analyst",
      "@writer · Copy editor",
    ]);
  });

  it.each([
    ["a channel admin", true, ["Ben", "Scout", "unknown"]],
    ["a member", false, []],
  ])("offers removal to %s on every row but their own", async (_, canRemove, removable) => {
    const view = await openMembers(canRemove);
    const withRemove = view.rows().filter((row) => row.querySelector("button[title='Remove from channel']") !== null);
    expect(withRemove.map((row) => row.querySelector(".cm-name")?.textContent)).toEqual(removable);
  });

  it("removes a member after confirmation and refetches the channel", async () => {
    const view = await openMembers(true);
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const reply = deferred<unknown>();
    view.api.handle("DELETE", "/conversations/c1/members/m_ben", () => reply.promise);
    const remove = () => view.rowOf("Ben").querySelector("button") as HTMLButtonElement;

    fireEvent.click(remove());
    expect(confirm).toHaveBeenLastCalledWith("Remove this member from the channel?");
    await flushRenders();
    expect(view.api.callsTo("DELETE", "/conversations/c1/members/m_ben")).toHaveLength(0);

    fireEvent.click(remove());
    await waitFor(() => expect(view.api.callsTo("DELETE", "/conversations/c1/members/m_ben")).toHaveLength(1));
    await waitFor(() => expect(remove().disabled).toBe(true));
    expect(remove().textContent).toBe(" Remove");
    await settleInAct(() => reply.resolve(undefined));
    await waitFor(() => expect(remove().disabled).toBe(false));
    expect(view.invalidated).toEqual([["conversation", "c1"], ["conversations"]]);
  });

  it("adds an agent and shows a failed action's error until the next one", async () => {
    const view = await openMembers(true);
    const adding = deferred<unknown>();
    view.api.handle("POST", "/conversations/c1/members", () => adding.promise);
    const addButton = (handle: string) =>
      [...document.querySelectorAll(".cm-add .cm-row")]
        .find((row) => row.querySelector(".cm-handle")?.textContent.startsWith(handle))!
        .querySelector("button") as HTMLButtonElement;

    fireEvent.click(addButton("@analyst"));
    await waitFor(() => expect(addButton("@analyst").textContent).toBe("Adding…"));
    expect(addButton("@analyst").disabled).toBe(true);
    expect(addButton("@writer").disabled).toBe(false);
    expect(view.api.callsTo("POST", "/conversations/c1/members")[0]?.body).toEqual({ memberIds: ["m_analyst"] });
    await settleInAct(() => adding.reject(new ApiError(403, { error: "not_admin" })));
    expect((await screen.findByRole("alert")).textContent).toBe("not_admin");
    expect(addButton("@analyst").textContent).toBe("Add");

    view.api.handle("POST", "/conversations/c1/members", () => ({}));
    fireEvent.click(addButton("@writer"));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
    await waitFor(() => expect(view.invalidated).toEqual([["conversation", "c1"], ["conversations"], ["members"]]));
  });

  it("moves an added agent into the list once the channel is refetched", async () => {
    const view = await openMembers(true, ["m_me"]);
    view.view.rerender(
      <ChannelMembersDialog
        conversationId="c1"
        memberIds={["m_me", "m_scout", "m_writer", "m_analyst"]}
        canRemove
        myMemberId="m_me"
        onClose={() => {}}
      />,
    );
    expect(view.rows()).toHaveLength(4);
    expect(document.querySelector(".cm-add")).toBeNull();
  });
});

describeServerCopyForms([
  {
    name: "the channel's name",
    show: (copy) => <ChannelSettingsDialog conversationId="c1" initialName={copy} initialTopic="" onClose={() => undefined} />,
    field: { role: "textbox", name: "Name" },
    save: /^(Save|Saving…)$/,
    method: "PATCH",
    path: "/conversations/c1",
  },
]);
