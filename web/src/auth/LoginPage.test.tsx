import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError, tokenStore } from "../api/index.ts";
import { sessionQueries } from "../state/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { LoginPage } from "./LoginPage.tsx";

afterEach(() => {
  cleanup();
  tokenStore.clear();
});

function renderLogin(setup: (f: ReturnType<typeof stateFixture>) => void) {
  const f = stateFixture();
  f.api.handle("GET", "/auth/registration-open", () => ({ open: false }));
  f.api.handle("GET", "/me", () => null);
  setup(f);
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <MemoryRouter initialEntries={["/login"]}>
        <Routes>
          <Route path="/login" element={<LoginPage />} />
          <Route path="/" element={<p>home</p>} />
          <Route path="/signup" element={<p>signup</p>} />
        </Routes>
      </MemoryRouter>
    </Wrapper>,
  );
  return f;
}

const config = (reply: unknown) => (f: ReturnType<typeof stateFixture>) => f.api.handle("GET", "/auth/config", () => reply);

async function signIn(email: string, password: string) {
  fireEvent.change(await screen.findByLabelText("Email"), { target: { value: email } });
  fireEvent.change(screen.getByLabelText("Password"), { target: { value: password } });
  fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
}

describe("modes", () => {
  it("the account service shows only the device-login panel under the translated title", async () => {
    renderLogin(config({ mode: "vorsanta" }));
    expect(await screen.findByText("Sign in with your Vorsanta account")).toBeTruthy();
    expect(screen.getByTestId("tallowin-google-login")).toBeTruthy();
    expect(screen.queryByLabelText("Email")).toBeNull();
  });

  it("local accounts with device login show the password form and the panel below it", async () => {
    renderLogin(config({ mode: "local", vorsantaLogin: true }));
    expect(await screen.findByText("Welcome back")).toBeTruthy();
    expect(screen.getByLabelText("Password")).toBeTruthy();
    expect(screen.getByTestId("tallowin-email-login")).toBeTruthy();
  });

  it("a server without /auth/config counts as local accounts", async () => {
    renderLogin((f) => f.api.handle("GET", "/auth/config", () => Promise.reject(new ApiError(404, {}))));
    expect(await screen.findByText("Welcome back")).toBeTruthy();
    expect(screen.queryByTestId("tallowin-google-login")).toBeNull();
  });

  it("any other failure is unreachable until a retry succeeds", async () => {
    let fail = true;
    renderLogin((f) => f.api.handle("GET", "/auth/config", () => (fail ? Promise.reject(new ApiError(502, {})) : { mode: "local" })));
    const box = await screen.findByTestId("login-unreachable");
    expect(box.textContent).toContain("Could not reach the server.");
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByText("Welcome back")).toBeTruthy();
  });

  it("shows a busy area while the configuration is loading", () => {
    renderLogin((f) => f.api.handle("GET", "/auth/config", () => deferred().promise));
    expect(screen.getByTestId("login-pending").getAttribute("aria-busy")).toBe("true");
  });

  it("offers sign-up only when registration is open", async () => {
    renderLogin((f) => {
      config({ mode: "local" })(f);
      f.api.handle("GET", "/auth/registration-open", () => ({ open: true }));
    });
    expect((await screen.findByRole("link", { name: "Create one" })).getAttribute("href")).toBe("/signup");
  });
});

describe("password sign-in", () => {
  it.each([
    ["a wrong password", "invalid_credentials", 401, "Wrong email or password."],
    ["a server failure", undefined, 502, "Server error (502). Try again."],
    ["an unknown code", "weird_code", 400, "Something went wrong. Try again."],
  ])("%s shows its sentence and keeps the fields", async (_name, code, status, sentence) => {
    renderLogin((f) => {
      config({ mode: "local" })(f);
      f.api.handle("POST", "/auth/login", () => Promise.reject(new ApiError(status, code ? { error: code } : {})));
    });
    await signIn("ada@example.com", "nope");
    expect((await screen.findByRole("alert")).textContent).toBe(sentence);
    expect(screen.getByLabelText<HTMLInputElement>("Email").value).toBe("ada@example.com");
    expect(screen.getByLabelText<HTMLInputElement>("Password").value).toBe("nope");
  });

  it("sends the session mode, keeps no token in cookie mode and goes home", async () => {
    const f = renderLogin((fixture) => {
      config({ mode: "local" })(fixture);
      fixture.api.handle("POST", "/auth/login", () => ({ sessionToken: "tok-9" }));
      fixture.client.setQueryData(sessionQueries.me().queryKey, null);
    });
    await signIn("ada@example.com", "demo-password");
    expect(await screen.findByText("home")).toBeTruthy();
    // jsdom has no shell bridge: the page runs in cookie mode.
    expect(f.api.callsTo("POST", "/auth/login")[0]?.body).toEqual({
      email: "ada@example.com",
      password: "demo-password",
      session: "cookie",
    });
    expect(tokenStore.get()).toBeNull();
    expect(f.client.getQueryState(sessionQueries.me().queryKey)?.isInvalidated).toBe(true);
  });
});
