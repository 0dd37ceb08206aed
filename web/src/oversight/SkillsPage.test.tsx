import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { failingOnce } from "../state/testing/fakeApi.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { SkillEditor } from "./SkillEditor.tsx";
import { hermesAgents, isValidSkillName, normalizeSkillName, equipOutcome } from "./skillRules.ts";
import { SkillsPage } from "./SkillsPage.tsx";

afterEach(cleanup);

describe("skill rules", () => {
  it.each([
    ["My Skill!", "myskill", true],
    [".hidden", ".hidden", false],
    ["-dash", "-dash", false],
    ["ok_name-1.2", "ok_name-1.2", true],
  ])("typed %s is kept as %s (valid: %s)", (typed, kept, valid) => {
    expect(normalizeSkillName(typed)).toBe(kept);
    expect(isValidSkillName(kept)).toBe(valid);
  });

  it("reports a partial equip and picks the Hermes agents by name", () => {
    expect(equipOutcome({ skillInstalled: true, mcpRegistered: false })).toBe("Partial (skill=true mcp=false).");
    expect(equipOutcome({ skillInstalled: true, mcpRegistered: true })).toBe("Equipped.");
    const picked = hermesAgents({
      agents: [
        { id: "b", name: "Zed", agentKind: "hermes" },
        { id: "c", name: "Claude", agentKind: "claude" },
        { id: "a", name: "Ann", agentKind: "hermes" },
      ],
    });
    expect(picked.kind === "agents" && picked.agents.map((agent) => agent.id)).toEqual(["a", "b"]);
    expect(hermesAgents({ agents: [{ id: "x", name: "X" }] })).toEqual({ kind: "admins-only" });
    expect(hermesAgents({ agents: [] })).toEqual({ kind: "none" });
  });
});

describe("the skills screens", () => {
  const AGENTS = () => ({ agents: [{ id: "ag_h", name: "Herald", handle: "herald", agentKind: "hermes" }] });

  function renderPage(agents: () => unknown = AGENTS) {
    const f = stateFixture();
    f.api.handle("GET", "/agents", agents);
    f.api.handle("GET", "/agents/ag_h/skills", () => ({
      skills: [
        { name: "quenderlyn", summary: "Core", hasDescription: true },
        { name: "notes", summary: "", hasDescription: false },
      ],
    }));
    f.api.handle("GET", "/agents/ag_h/skills/quenderlyn", () => ({ markdown: "# Core" }));
    const Wrapper = f.wrapper;
    render(
      <Wrapper>
        <MemoryRouter>
          <SkillsPage />
        </MemoryRouter>
      </Wrapper>,
    );
    return f;
  }

  it("a failed agent list says so with Retry instead of saying there are no Hermes agents", async () => {
    renderPage(failingOnce(AGENTS));
    expect((await screen.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(screen.queryByText("No Hermes agents in this workspace yet.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("quenderlyn")).toBeTruthy();
  });

  it("a failed skill list says so with Retry instead of saying the agent has none", async () => {
    const f = renderPage();
    f.api.handle(
      "GET",
      "/agents/ag_h/skills",
      failingOnce(() => ({ skills: [{ name: "notes", summary: "Notes", hasDescription: true }] })),
    );
    const block = within(await screen.findByTestId("agent-skills"));
    expect((await block.findByRole("alert")).textContent).toBe("Server error (502). Try again.Retry");
    expect(block.queryByText(/No skills yet/)).toBeNull();
    fireEvent.click(block.getByRole("button", { name: "Retry" }));
    expect(await block.findByText("notes")).toBeTruthy();
  });

  it("opens the core skill by itself without a delete button, and marks a skill without description", async () => {
    renderPage();
    const core = within(await screen.findByText("quenderlyn").then((node) => node.closest("[data-testid=skill-card]") as HTMLElement));
    expect(await core.findByText("# Core")).toBeTruthy();
    expect(core.queryByText("Delete")).toBeNull();
    expect(screen.getByText("(missing DESCRIPTION.md)")).toBeTruthy();
    expect(screen.getByText("2 skills managed here")).toBeTruthy();
  });

  it("asks before a new skill replaces one of the same name; declining sends nothing", async () => {
    const f = stateFixture();
    f.api.handle("PUT", "/agents/ag_h/skills/notes", () => ({}));
    const confirm = vi.fn(() => false);
    const onDone = vi.fn();
    const Wrapper = f.wrapper;
    render(
      <Wrapper>
        <SkillEditor agentId="ag_h" existing={["notes"]} onDone={onDone} confirm={confirm} />
      </Wrapper>,
    );
    fireEvent.change(screen.getByLabelText("Skill name"), { target: { value: "Notes" } });
    fireEvent.click(screen.getByText("Create"));
    expect(confirm).toHaveBeenCalledWith('A skill named "notes" already exists for this agent. Replace it with this one?');
    expect(f.api.callsTo("PUT", "/agents/ag_h/skills/notes")).toHaveLength(0);
    confirm.mockReturnValue(true);
    fireEvent.click(screen.getByText("Create"));
    await waitFor(() => expect(onDone).toHaveBeenCalledWith(true));
    expect(f.api.callsTo("PUT", "/agents/ag_h/skills/notes")[0]?.body).toMatchObject({
      markdown: expect.stringContaining("# New skill") as string,
    });
  });

  it("refuses a name starting with a dot", async () => {
    const f = stateFixture();
    const Wrapper = f.wrapper;
    render(
      <Wrapper>
        <SkillEditor agentId="ag_h" existing={[]} onDone={() => undefined} />
      </Wrapper>,
    );
    fireEvent.change(screen.getByLabelText("Skill name"), { target: { value: ".x" } });
    fireEvent.click(screen.getByText("Create"));
    expect((await screen.findByRole("alert")).textContent).toBe("Name must be alphanumeric with . _ - only.");
    expect(f.api.calls).toHaveLength(0);
  });
});
