import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { me } from "../state/testing/fixtures.ts";
import { sessionQueries } from "../state/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { describeServerCopyForms } from "../state/testing/serverCopyForms.tsx";
import { BotCard } from "./BotCard.tsx";
import type { BotSource, LinkedBot } from "./botRules.ts";
import { LinkedBotsPage } from "./LinkedBotsPage.tsx";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const bot = (overrides: Partial<LinkedBot>): LinkedBot => ({
  agentId: "ag_1",
  name: "Pip",
  handle: "pip",
  listen: "mention",
  budgetUsdMonth: 20,
  spentUsdMonth: 4,
  runState: "running",
  stale: false,
  ownerIsMe: true,
  ...overrides,
});

const SOURCES: BotSource[] = [
  {
    botWorkspaceId: "bw_1",
    name: "Home",
    runState: "running",
    bots: [
      { botId: "b_pip", name: "Pip", linkedInTeam: true },
      { botId: "b_new", name: "Newt", linkedInTeam: false },
    ],
  },
];

function renderPage({
  bots,
  role = "member",
  spectator = false,
  path = "/bots",
}: {
  bots: LinkedBot[];
  role?: string;
  spectator?: boolean;
  path?: string;
}) {
  const f = stateFixture();
  f.client.setQueryData(sessionQueries.me().queryKey, me({ workspaces: [{ id: "ws_1", name: "Team", role }], spectator }));
  f.api.handle("GET", "/vorsanta-bots", () => ({ items: bots }));
  f.api.handle("GET", "/me/vorsanta/bot-sources", () => ({ items: SOURCES }));
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter initialEntries={[path]}>
        <LinkedBotsPage />
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

describe("LinkedBotsPage permissions", () => {
  it.each([
    ["an owner who is no admin", "member", false, bot({ ownerIsMe: true }), true, true, true],
    ["an admin who is not the owner", "admin", false, bot({ ownerIsMe: false }), true, false, true],
    ["a member on someone else's bot", "member", false, bot({ ownerIsMe: false }), true, false, false],
    ["a guest", "guest", false, bot({ ownerIsMe: false }), false, false, false],
    ["a spectator", "member", true, bot({ ownerIsMe: false }), false, false, false],
  ])("%s", async (_name, role, spectator, linked, invite, settings, unlink) => {
    renderPage({ bots: [linked], role, spectator });
    const card = await screen.findByTestId("bot-card-pip");
    expect(screen.queryByTestId("bots-invite") !== null).toBe(invite);
    expect(within(card).queryByTestId("bot-settings") !== null).toBe(settings);
    expect(within(card).queryByTestId("bot-unlink") !== null).toBe(unlink);
  });

  it("a guest still gets the picker from the address", async () => {
    renderPage({ bots: [], role: "guest", path: "/bots?invite=1" });
    expect(await screen.findByTestId("picker-rows")).toBeTruthy();
    expect(screen.getByTestId("bots-empty")).toBeTruthy();
  });
});

describe("LinkedBotsPage load", () => {
  it.each([
    ["without its spend", { spentUsdMonth: undefined }],
    ["without its budget", { budgetUsdMonth: undefined }],
  ])("shows the load error for a reply with a bot %s", async (_name, fields) => {
    renderPage({ bots: [bot({}), { ...bot({ agentId: "ag_2", handle: "odd" }), ...fields } as unknown as LinkedBot] });
    expect((await screen.findByRole("alert")).textContent).toBe("Something went wrong. Try again.");
    expect(screen.queryByTestId("bots-list")).toBeNull();
  });
});

describe("BotCard", () => {
  it("shows the stale chip and hint in place of the state, and the cold-start note for off bots", async () => {
    renderPage({ bots: [bot({ stale: true }), bot({ agentId: "ag_2", handle: "off", runState: "stopped" })] });
    const stale = await screen.findByTestId("bot-card-pip");
    expect(within(stale).getByTestId("bot-stale").textContent).toBe("Deleted in Ravlino");
    expect(within(stale).queryByTestId("bot-state")).toBeNull();
    expect(within(stale).getByTestId("bot-stale-hint")).toBeTruthy();
    expect(within(screen.getByTestId("bot-card-off")).getByTestId("bot-state").textContent).toBe("Off");
    expect(screen.getByText("If a bot is off, its first reply can take 20+ seconds.")).toBeTruthy();
  });

  it("saves a listen mode and budget, encoding the agent id; an invalid budget blocks saving", async () => {
    const f = renderPage({ bots: [bot({ agentId: "ag/1", budgetUsdMonth: null })] });
    f.api.handle("PATCH", "/vorsanta-bots/ag%2F1", () => ({}));
    fireEvent.click(await screen.findByTestId("bot-settings"));
    const input = screen.getByTestId<HTMLInputElement>("budget-input");
    expect(input.value).toBe("unlimited");
    fireEvent.change(input, { target: { value: "5.123" } });
    expect(screen.getByRole("alert").textContent).toMatch(/^Enter a number from 0/);
    expect(screen.getByTestId<HTMLButtonElement>("bot-save").disabled).toBe(true);
    fireEvent.change(input, { target: { value: "$ 12.50usd" } });
    fireEvent.click(screen.getByTestId("listen-all"));
    expect(screen.getByTestId("listen-warning")).toBeTruthy();
    fireEvent.click(screen.getByTestId("bot-save"));
    await waitFor(() => expect(screen.queryByTestId("bot-save")).toBeNull());
    expect(f.api.callsTo("PATCH", "/vorsanta-bots/ag%2F1")[0]?.body).toEqual({ listen: "all", budgetUsdMonth: 12.5 });
  });

  it("removes after the confirmation and shows a refusal under the card", async () => {
    const f = renderPage({ bots: [bot({})] });
    f.api.handle("DELETE", "/vorsanta-bots/ag_1", () => Promise.reject(new ApiError(403, { error: "not_agent_owner" })));
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    fireEvent.click(await screen.findByTestId("bot-unlink"));
    expect(confirm).toHaveBeenCalledWith("This removes the bot from the team. Chat history stays.");
    expect((await screen.findByRole("alert")).textContent).toBe("Only the bot's owner can change that.");
  });
});

describe("BotPicker", () => {
  it("offers unlinked bots only and links with the default budget left out", async () => {
    const f = renderPage({ bots: [] });
    f.api.handle("POST", "/vorsanta-bots", () => ({}));
    fireEvent.click(await screen.findByTestId("bots-invite"));
    expect((await screen.findByTestId<HTMLButtonElement>("picker-row-b_pip")).disabled).toBe(true);
    const link = screen.getByTestId<HTMLButtonElement>("picker-link");
    expect(link.disabled).toBe(true);
    fireEvent.click(screen.getByTestId("picker-row-b_new"));
    fireEvent.click(screen.getByTestId("listen-thread"));
    fireEvent.click(link);
    await waitFor(() => expect(screen.queryByTestId("picker-rows")).toBeNull());
    expect(f.api.callsTo("POST", "/vorsanta-bots")[0]?.body).toStrictEqual({
      botWorkspaceId: "bw_1",
      botId: "b_new",
      listen: "thread",
    });
  });

  it.each([
    ["already_linked", "That bot is already linked to this team."],
    ["some_new_code", "Something went wrong. Try again."],
  ])("a refused link (%s) stays in the picker with its sentence", async (code, sentence) => {
    const f = renderPage({ bots: [] });
    f.api.handle("POST", "/vorsanta-bots", () => Promise.reject(new ApiError(409, { error: code })));
    fireEvent.click(await screen.findByTestId("bots-invite"));
    fireEvent.click(await screen.findByTestId("picker-row-b_new"));
    fireEvent.click(screen.getByTestId("picker-link"));
    expect((await screen.findByRole("alert")).textContent).toBe(sentence);
    expect(screen.getByTestId("picker-rows")).toBeTruthy();
  });
});

describeServerCopyForms([
  {
    name: "a linked bot's budget",
    show: (copy) => <BotCard bot={bot({ budgetUsdMonth: Number(copy) })} canUnlink={false} locale="en" />,
    field: { role: "textbox", name: "Monthly budget" },
    // The settings open behind their button, and close once saved.
    reveal: () => {
      if (screen.queryByTestId("budget-input") === null) fireEvent.click(screen.getByTestId("bot-settings"));
    },
    save: "Save",
    method: "PATCH",
    path: "/vorsanta-bots/ag_1",
  },
]);
