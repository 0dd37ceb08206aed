import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError, tokenStore } from "../api/index.ts";
import { defaultAgentBrief } from "../agents/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { SignupWizard } from "./SignupWizard.tsx";

afterEach(() => {
  cleanup();
  tokenStore.clear();
});

function renderWizard(mode = "local") {
  const f = stateFixture();
  f.api.handle("GET", "/auth/config", () => ({ mode }));
  f.api.handle("POST", "/auth/signup", () => ({ sessionToken: "tok-signup" }));
  f.api.handle("GET", "/conversations", () => ({
    conversations: [
      { id: "c_general", kind: "channel" },
      { id: "d_1", kind: "dm" },
      { id: "c_random", kind: "channel" },
    ],
  }));
  f.api.handle("POST", "/agents/install-hermes", () => ({ id: "ag_1", handle: "ceo" }));
  f.api.handle("POST", "/agents/install-openclaw", () => ({ id: "ag_2", handle: "ceo" }));
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter initialEntries={["/signup"]}>
        <Routes>
          <Route path="/signup" element={<SignupWizard />} />
          <Route path="/" element={<p>home</p>} />
          <Route path="/login" element={<p>login page</p>} />
        </Routes>
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

const type = (label: string | HTMLElement, value: string) =>
  fireEvent.change(typeof label === "string" ? screen.getByLabelText(label) : label, { target: { value } });

async function throughAccountStep() {
  type(await screen.findByPlaceholderText("Acme Team"), "Acme");
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  type(await screen.findByLabelText("Full name"), "Ada Lovelace");
  type("handle", "Ada_L");
  type("Email", "ada@acme.test");
  type("Password", "12345678");
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  await screen.findByText("Add your first agent");
}

describe("SignupWizard", () => {
  it("on the account service goes to sign-in", async () => {
    renderWizard("vorsanta");
    expect(await screen.findByText("login page")).toBeTruthy();
  });

  it("keeps Continue disabled for a seven-character password", async () => {
    renderWizard();
    type(await screen.findByPlaceholderText("Acme Team"), "Acme");
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    type(await screen.findByLabelText("Full name"), "Ada");
    type("handle", "ada");
    type("Email", "ada@acme.test");
    type("Password", "1234567");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Continue" }).disabled).toBe(true);
    type("Password", "12345678");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Continue" }).disabled).toBe(false);
  });

  it("signs up with the lower-cased handle, then installs the agent into every channel", async () => {
    const f = renderWizard();
    await throughAccountStep();
    expect(f.api.callsTo("POST", "/auth/signup")[0]?.body).toEqual({
      email: "ada@acme.test",
      password: "12345678",
      name: "Ada Lovelace",
      handle: "ada_l",
      workspaceName: "Acme",
      session: "cookie",
    });
    // Cookie mode: the server's cookie is the session, a token in the reply is not kept.
    expect(tokenStore.get()).toBeNull();
    type("Handle", "Ada L!");
    expect(screen.getByLabelText<HTMLInputElement>("Handle").value).toBe("adal");
    type("API key", "sk-ant-0123456789");
    fireEvent.click(screen.getByRole("button", { name: "Install agent" }));
    expect(await screen.findByText("home")).toBeTruthy();
    expect(f.api.callsTo("POST", "/agents/install-hermes")[0]?.body).toEqual({
      name: "CEO",
      handle: "adal",
      title: "Chief Executive Officer",
      brief: defaultAgentBrief,
      provider: "anthropic",
      apiKey: "sk-ant-0123456789",
      model: "claude-sonnet-5",
      heartbeatIntervalSec: 180,
      channelIds: ["c_general", "c_random"],
      apiKeyLabel: "CEO (anthropic)",
    });
  });

  it("an OpenClaw install with FreeLLMAPI sends the base URL and the hidden model", async () => {
    const f = renderWizard();
    await throughAccountStep();
    fireEvent.click(screen.getByRole("button", { name: /OpenClaw/ }));
    fireEvent.change(screen.getByLabelText("Inference provider"), { target: { value: "custom:freeapi" } });
    expect(screen.queryByLabelText("Model")).toBeNull();
    type(screen.getByPlaceholderText("http://127.0.0.1:3001/v1"), "http://ab");
    type(screen.getByLabelText(/Unified key/), "fla-0123456789");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Install agent" }).disabled).toBe(true);
    type(screen.getByPlaceholderText("http://127.0.0.1:3001/v1"), "http://127.0.0.1:3001/v1");
    fireEvent.click(screen.getByRole("button", { name: "Install agent" }));
    expect(await screen.findByText("home")).toBeTruthy();
    const body = f.api.callsTo("POST", "/agents/install-openclaw")[0]?.body;
    expect(body).toMatchObject({ provider: "custom:freeapi", apiBaseUrl: "http://127.0.0.1:3001/v1", model: "gemini-2.5-pro" });
    expect(body).not.toHaveProperty("apiKeyLabel");
  });

  it("a failed sign-up stays on the step with every field", async () => {
    const f = renderWizard();
    f.api.handle("POST", "/auth/signup", () => Promise.reject(new ApiError(409, { error: "email_in_use" })));
    type(await screen.findByPlaceholderText("Acme Team"), "Acme");
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    type(await screen.findByLabelText("Full name"), "Ada");
    type("handle", "ada");
    type("Email", "ada@acme.test");
    type("Password", "12345678");
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect((await screen.findByRole("alert")).textContent).toBe("That email is already registered. Try signing in instead.");
    expect(screen.getByLabelText<HTMLInputElement>("Email").value).toBe("ada@acme.test");
  });

  it("Skip for now leaves for the index without installing", async () => {
    const f = renderWizard();
    await throughAccountStep();
    fireEvent.click(screen.getByRole("button", { name: "Skip for now" }));
    expect(await screen.findByText("home")).toBeTruthy();
    expect(f.api.callsTo("POST", "/agents/install-hermes")).toHaveLength(0);
  });
});
