// @vitest-environment jsdom
import { QueryClient } from "@tanstack/react-query";
import { cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { useAccountServiceMode, useIsSpectator, useMe, useRegistrationOpen } from "./sessionHooks.ts";
import { sessionQueries } from "./sessionQueries.ts";
import { deferred } from "./testing/fakeApi.ts";
import { me } from "./testing/fixtures.ts";
import { stateFixture } from "./testing/renderState.ts";

afterEach(cleanup);

/** The platform cache's defaults (three retries), so a missing "no retry" would show. */
const withDefaultRetries = () => stateFixture(new QueryClient());

const fail =
  (status: number, body: object = {}) =>
  () => {
    throw new ApiError(status, body);
  };

describe("the signed-in user", () => {
  it("is null when the server answers 401 (signed out)", async () => {
    const fixture = withDefaultRetries();
    fixture.api.handle("GET", "/me", fail(401, { error: "unauthorized" }));
    const view = fixture.render(() => useMe());
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
    expect(view.result.current.data).toBeNull();
  });

  it("is an error of the query for any other failure, not retried", async () => {
    const fixture = withDefaultRetries();
    fixture.api.handle("GET", "/me", fail(500, { error: "server_down" }));
    const view = fixture.render(() => useMe());
    await waitFor(() => expect(view.result.current.isError).toBe(true));
    expect(view.result.current.error?.message).toBe("server_down");
    expect(fixture.api.callsTo("GET", "/me")).toHaveLength(1);
  });

  it.each([
    ["a spectator", me({ spectator: true }), true],
    ["a member", me(), false],
    ["nobody signed in", null, false],
  ])("spectator view for %s: %s", async (_name, reply, spectator) => {
    const fixture = stateFixture();
    fixture.api.handle("GET", "/me", reply === null ? fail(401) : () => reply);
    const view = fixture.render(() => ({ spectator: useIsSpectator(), me: useMe() }));
    await waitFor(() => expect(view.result.current.me.isSuccess).toBe(true));
    expect(view.result.current.spectator).toBe(spectator);
  });
});

describe("the signed-in user asked for by the page's boot, before the routes render", () => {
  it.each([
    ["still on its way", false],
    ["already answered", true],
  ])("is the routes' answer when %s: one request", async (_when, answeredFirst) => {
    const fixture = stateFixture();
    const reply = deferred<ReturnType<typeof me>>();
    fixture.api.handle("GET", "/me", () => reply.promise);
    const asked = fixture.client.query(sessionQueries.me(fixture.api.get)).catch(() => undefined);
    if (answeredFirst) {
      reply.resolve(me());
      await asked;
    }
    const view = fixture.render(() => useMe());
    reply.resolve(me());
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
    expect(view.result.current.data).toEqual(me());
    expect(fixture.api.callsTo("GET", "/me")).toHaveLength(1);
  });
});

describe("account model and registration", () => {
  it.each([
    ["vorsanta", true],
    ["local", false],
  ])("mode %s is the account-service mode: %s", async (mode, accountService) => {
    const fixture = stateFixture();
    fixture.api.handle("GET", "/auth/config", () => ({ mode }));
    const view = fixture.render(() => useAccountServiceMode());
    await waitFor(() => expect(fixture.client.getQueryState(["auth-config"])?.status).toBe("success"));
    expect(view.result.current).toBe(accountService);
  });

  it.each([
    ["open in the local model", true, () => ({ mode: "local" }), true],
    ["open, but people sign in through the account service", true, () => ({ mode: "vorsanta" }), false],
    ["closed", false, () => ({ mode: "local" }), false],
    ["open, with an auth config that fails", true, fail(503), true],
  ])("sign-up %s: open %s", async (_name, open, config, allowed) => {
    const fixture = stateFixture();
    fixture.api.handle("GET", "/auth/registration-open", () => ({ open })).handle("GET", "/auth/config", config);
    const view = fixture.render(() => useRegistrationOpen());
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
    expect(view.result.current.data).toEqual({ open: allowed });
  });
});
