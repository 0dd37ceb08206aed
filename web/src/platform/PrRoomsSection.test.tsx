import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { deferred, failingOnce } from "../state/testing/fakeApi.ts";
import { renderScreen } from "../state/testing/renderScreen.ts";
import { settleInAct } from "../state/testing/renderState.ts";
import type { PrRoom } from "./prRooms.ts";
import { PrRoomsSection } from "./PrRoomsSection.tsx";

afterEach(cleanup);

const room = (id: string, title: string): PrRoom => ({
  id,
  title,
  provider: "github",
  state: "open",
  repository: "acme/app",
  prNumber: 7,
  headRef: "",
  baseRef: "",
  diffJson: [],
  checksJson: [],
  reviewsJson: [],
  protectionJson: {},
});

const ROOMS = () => ({ rooms: [room("pr_1", "First"), room("pr_2", "Second")] });

function setUp(rooms: () => unknown = ROOMS) {
  const view = renderScreen(<PrRoomsSection />);
  view.api
    .handle("GET", "/pr-rooms", rooms)
    .handle("GET", "/connectors", () => ({ connectors: [] }))
    .handle("GET", "/conversations", () => ({ conversations: [{ id: "c_dev", kind: "channel", name: "dev" }] }));
  view.mount();
  return view;
}

const card = async (title: string) => within((await screen.findByText(`${title} #7`)).closest("article")!);
const sync = async (title: string) => (await card(title)).getByRole<HTMLButtonElement>("button", { name: "Sync" });

describe("the PR rooms tab", () => {
  it("a failed list says so with Retry instead of saying there are no rooms", async () => {
    setUp(failingOnce(ROOMS));
    expect((await screen.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByText("No PR rooms yet.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("First #7")).toBeTruthy();
  });

  it("keeps each action busy on its own: a running sync neither drops another room's sync nor a creation", async () => {
    const view = setUp();
    const first = deferred<unknown>();
    view.api
      .handle("POST", "/pr-rooms/pr_1/sync", () => first.promise)
      .handle("POST", "/pr-rooms/pr_2/sync", () => ({}))
      .handle("POST", "/pr-rooms", () => ({}));
    fireEvent.click(await sync("First"));
    await waitFor(async () => expect((await sync("First")).disabled).toBe(true));
    expect((await sync("Second")).disabled).toBe(false);

    fireEvent.click(await sync("Second"));
    fireEvent.change(screen.getByLabelText("Repository"), { target: { value: "acme/app" } });
    fireEvent.change(screen.getByLabelText("PR number"), { target: { value: "8" } });
    await screen.findByRole("option", { name: "#dev" });
    fireEvent.change(screen.getByLabelText("PR channel"), { target: { value: "c_dev" } });
    fireEvent.click(screen.getByRole("button", { name: "Create PR room" }));
    await waitFor(() => expect(view.api.callsTo("POST", "/pr-rooms")).toHaveLength(1));
    expect(view.api.callsTo("POST", "/pr-rooms/pr_2/sync")).toHaveLength(1);

    await settleInAct(() => first.resolve({}));
    await waitFor(async () => expect((await sync("First")).disabled).toBe(false));
  });

  it("empties the creation row after a successful creation, so a second click cannot make a duplicate, and keeps it after a failure", async () => {
    const view = setUp();
    let attempts = 0;
    view.api.handle("POST", "/pr-rooms", () => {
      attempts++;
      if (attempts === 1) throw new Error("connector_not_found");
      return { id: "pr_3" };
    });
    await screen.findByRole("option", { name: "#dev" });
    fireEvent.change(screen.getByLabelText("Repository"), { target: { value: "acme/app" } });
    fireEvent.change(screen.getByLabelText("PR number"), { target: { value: "8" } });
    fireEvent.change(screen.getByLabelText("PR channel"), { target: { value: "c_dev" } });
    const create = screen.getByRole<HTMLButtonElement>("button", { name: "Create PR room" });

    fireEvent.click(create);
    await waitFor(() => expect(attempts).toBe(1));
    await waitFor(() => expect(create.disabled).toBe(false));
    expect(screen.getByLabelText<HTMLInputElement>("Repository").value).toBe("acme/app");

    fireEvent.click(create);
    await waitFor(() => expect(screen.getByLabelText<HTMLInputElement>("Repository").value).toBe(""));
    expect(screen.getByLabelText<HTMLInputElement>("PR number").value).toBe("");
    expect(screen.getByLabelText<HTMLSelectElement>("PR channel").value).toBe("");
    expect(create.disabled).toBe(true);
    expect(attempts).toBe(2);
  });
});
