import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { settleInAct, stateFixture } from "../state/testing/renderState.ts";
import { InvitePage } from "./InvitePage.tsx";

afterEach(() => {
  cleanup();
  localStorage.clear();
});

const WORKSPACE = { name: "Demo team", handle: "demo" };

function renderInvite(token: string, preview: () => unknown, mode = "local") {
  const f = stateFixture();
  f.api.handle("GET", "/auth/config", () => ({ mode }));
  f.api.handle("GET", `/invite/${encodeURIComponent(token)}`, preview);
  f.api.handle("POST", "/auth/accept-invite", () => ({}));
  f.api.handle("POST", "/auth/logout", () => undefined);
  f.api.handle("GET", "/me", () => null);
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter initialEntries={[`/invite/${encodeURIComponent(token)}`]}>
        <Routes>
          <Route path="/invite/:token" element={<InvitePage />} />
          <Route path="/" element={<p>home</p>} />
          <Route path="/login" element={<p>login page</p>} />
        </Routes>
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

describe("InvitePage", () => {
  it("asks for the token as one path segment and joins with the typed fields", async () => {
    const f = renderInvite("a/../b", () => ({ emailHint: "n***@example.com", workspace: WORKSPACE }));
    expect(await screen.findByText("Join Demo team")).toBeTruthy();
    expect(screen.getByText("@demo")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("Invited email (n***@example.com)"), { target: { value: "new@example.com" } });
    fireEvent.change(screen.getByLabelText("Full name"), { target: { value: "New Person" } });
    fireEvent.change(screen.getByLabelText("handle"), { target: { value: "NewP" } });
    fireEvent.change(screen.getByLabelText("Password"), { target: { value: "secret-pass" } });
    fireEvent.click(screen.getByRole("button", { name: "Join workspace" }));
    expect(await screen.findByText("home")).toBeTruthy();
    expect(f.api.callsTo("GET", "/invite/a%2F..%2Fb")).toHaveLength(1);
    expect(f.api.callsTo("POST", "/auth/accept-invite")[0]?.body).toEqual({
      token: "a/../b",
      email: "new@example.com",
      name: "New Person",
      handle: "newp",
      password: "secret-pass",
      session: "cookie",
    });
  });

  it("a spent invitation shows only the title and its sentence", async () => {
    renderInvite("used", () => Promise.reject(new ApiError(410, { error: "already_accepted" })));
    expect((await screen.findByRole("alert")).textContent).toBe("That invite has already been used.");
    expect(screen.getByText("Join workspace")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("a member of the workspace is only offered the way in", async () => {
    renderInvite("t1", () => ({
      emailHint: "a***@example.com",
      workspace: WORKSPACE,
      viewer: { email: "ada@example.com", alreadyMember: true, emailMatches: true },
    }));
    expect(await screen.findByRole("link", { name: "Go to workspace" })).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("another address signs out, drafts removed, and goes to sign-in", async () => {
    localStorage.setItem("qd:draft:c_general", "half a thought");
    localStorage.setItem("qd:theme", "dark");
    const f = renderInvite("t2", () => ({
      emailHint: "n***@example.com",
      viewer: { email: "ben@example.com", alreadyMember: false, emailMatches: false },
    }));
    expect(await screen.findByText(/This invite was sent to n\*\*\*@example.com/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Sign in with invited email" }));
    expect(await screen.findByText("login page")).toBeTruthy();
    expect(f.api.callsTo("POST", "/auth/logout")).toHaveLength(1);
    expect(localStorage.getItem("qd:draft:c_general")).toBeNull();
    expect(localStorage.getItem("qd:theme")).toBe("dark");
  });

  it.each([
    ["workspace and viewer", { workspace: null, viewer: null }, "Join workspace"],
    ["viewer", { workspace: WORKSPACE, viewer: null }, "Join Demo team"],
  ])("a preview whose %s is null reads as one without", async (_case, fields, title) => {
    renderInvite("t4", () => ({ emailHint: "n***@example.com", ...fields }));
    expect(await screen.findByRole("button", { name: "Join workspace" })).toBeTruthy();
    expect(screen.getByRole("heading").textContent).toBe(title);
  });

  it.each([
    ["Sign out", { alreadyMember: false, emailMatches: true }],
    ["Sign in with invited email", { alreadyMember: false, emailMatches: false }],
  ])("a failed sign-out from %s says so and keeps the drafts", async (button, match) => {
    localStorage.setItem("qd:draft:c_general", "half a thought");
    const f = renderInvite("t5", () => ({
      emailHint: "n***@example.com",
      workspace: WORKSPACE,
      viewer: { email: "ben@example.com", ...match },
    }));
    f.api.handle("POST", "/auth/logout", () => Promise.reject(new TypeError("Failed to fetch")));
    fireEvent.click(await screen.findByRole("button", { name: button }));
    expect((await screen.findByRole("alert")).textContent).toBe("Something went wrong. Try again.");
    expect(localStorage.getItem("qd:draft:c_general")).toBe("half a thought");
    expect(screen.queryByText("login page")).toBeNull();
    expect(screen.getByRole("button", { name: button })).toBeTruthy();
  });

  it.each([
    ["Sign out", { alreadyMember: false, emailMatches: true }],
    ["Sign in with invited email", { alreadyMember: false, emailMatches: false }],
  ])("%s is busy while signing out, so a double click sends one logout", async (button, match) => {
    const f = renderInvite("t6", () => ({
      emailHint: "n***@example.com",
      workspace: WORKSPACE,
      viewer: { email: "ben@example.com", ...match },
    }));
    const logout = deferred<undefined>();
    f.api.handle("POST", "/auth/logout", () => logout.promise);
    const trigger = await screen.findByRole("button", { name: button });
    fireEvent.click(trigger);
    fireEvent.click(trigger);
    await waitFor(() => expect(f.api.callsTo("POST", "/auth/logout")).toHaveLength(1));
    const busy = screen.getByRole<HTMLButtonElement>("button", { name: "Signing out…" });
    expect(busy.disabled).toBe(true);
    fireEvent.click(busy);
    await settleInAct(() => logout.reject(new TypeError("Failed to fetch")));
    expect(f.api.callsTo("POST", "/auth/logout")).toHaveLength(1);
    expect(screen.getByRole<HTMLButtonElement>("button", { name: button }).disabled).toBe(false);
  });

  it("on the account service a signed-out visitor gets the device login", async () => {
    renderInvite("t3", () => ({ emailHint: "n***@example.com" }), "vorsanta");
    expect(await screen.findByTestId("invite-vorsanta-signin")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Join workspace" })).toBeNull();
  });
});
