import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { NewTeamPage } from "./NewTeamPage.tsx";

afterEach(cleanup);

function renderNewTeam(reply: () => unknown) {
  const f = stateFixture();
  f.api.handle("POST", "/workspaces", reply);
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter initialEntries={["/new-team"]}>
        <Routes>
          <Route path="/new-team" element={<NewTeamPage />} />
          <Route path="/" element={<p>home</p>} />
        </Routes>
      </MemoryRouter>
    </Wrapper>,
  );
  const name = screen.getByTestId<HTMLInputElement>("newteam-name");
  const create = screen.getByTestId<HTMLButtonElement>("newteam-create");
  return { f, name, create };
}

describe("NewTeamPage", () => {
  it("keeps Create disabled for a blank name and focuses the field", () => {
    const { name, create } = renderNewTeam(() => ({}));
    expect(document.activeElement).toBe(name);
    expect(name.maxLength).toBe(100);
    fireEvent.change(name, { target: { value: "   " } });
    expect(create.disabled).toBe(true);
  });

  it("sends the trimmed name and goes home", async () => {
    const { f, name, create } = renderNewTeam(() => ({ id: "ws_1" }));
    fireEvent.change(name, { target: { value: "  Nova Lab " } });
    fireEvent.click(create);
    expect(await screen.findByText("home")).toBeTruthy();
    expect(f.api.callsTo("POST", "/workspaces")[0]?.body).toEqual({ name: "Nova Lab" });
  });

  it.each([
    ["a code with a sentence", "no_workspace_selected", "Pick a team first."],
    ["a code without one", "validation", "Something went wrong. Try again."],
  ])("shows the sentence for %s", async (_name, code, sentence) => {
    const { name, create } = renderNewTeam(() => Promise.reject(new ApiError(400, { error: code })));
    fireEvent.change(name, { target: { value: "Nova" } });
    fireEvent.click(create);
    expect((await screen.findByRole("alert")).textContent).toBe(sentence);
    expect(create.disabled).toBe(false);
  });
});
