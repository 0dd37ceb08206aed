// @vitest-environment jsdom
import { QueryClient } from "@tanstack/react-query";
import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { deferred } from "../state/testing/fakeApi.ts";
import { me } from "../state/testing/fixtures.ts";
import { settleInAct, stateFixture } from "../state/testing/renderState.ts";
import { blocksQuery, useBlockedIds, useBlocks, useModerationAvailable, useSetBlocked, type BlocksReply } from "./blocks.ts";

afterEach(cleanup);

function blocksFixture(reply: () => unknown) {
  const client = new QueryClient({ defaultOptions: { queries: { retryDelay: 0 } } });
  const fixture = stateFixture(client);
  fixture.api.handle("GET", "/me", () => me()).handle("GET", "/blocks", reply);
  return fixture;
}

const listed = (...ids: string[]): BlocksReply => ({
  blocks: ids.map((memberId) => ({ memberId, createdAt: "2026-01-01T00:00:00Z" })),
});

describe("useBlocks", () => {
  it("keys the list by workspace and gives the blocked set", async () => {
    const fixture = blocksFixture(() => listed("m_a", "m_b"));
    const { result } = fixture.render(() => useBlockedIds());
    await waitFor(() => expect([...result.current]).toEqual(["m_a", "m_b"]));
    expect(fixture.client.getQueryData(blocksQuery("ws_1").queryKey)).toEqual(listed("m_a", "m_b"));
  });

  it("does not ask while nobody is signed in", async () => {
    const fixture = blocksFixture(() => listed());
    fixture.api.handle("GET", "/me", () => {
      throw new ApiError(401, { error: "unauthenticated" });
    });
    const { result } = fixture.render(() => useBlocks());
    await waitFor(() => expect(fixture.api.callsTo("GET", "/me")).toHaveLength(1));
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
    expect(result.current.fetchStatus).toBe("idle");
    expect(fixture.api.callsTo("GET", "/blocks")).toHaveLength(0);
  });

  it("takes a 404 as moderation not offered, without retrying", async () => {
    const fixture = blocksFixture(() => {
      throw new ApiError(404, { error: "not_found" });
    });
    const { result } = fixture.render(() => useModerationAvailable());
    expect(result.current).toBe(true);
    await waitFor(() => expect(result.current).toBe(false));
    expect(fixture.api.callsTo("GET", "/blocks")).toHaveLength(1);
  });

  it("retries other failures twice and keeps reporting available", async () => {
    const fixture = blocksFixture(() => {
      throw new ApiError(500, { error: "internal" });
    });
    const { result } = fixture.render(() => ({ available: useModerationAvailable(), blocks: useBlocks() }));
    await waitFor(() => expect(result.current.blocks.isError).toBe(true));
    expect(fixture.api.callsTo("GET", "/blocks")).toHaveLength(3);
    expect(result.current.available).toBe(true);
  });
});

describe("useSetBlocked", () => {
  const now = () => new Date("2026-02-01T10:00:00Z");

  it("shows a block at once, keeps it single, and refetches", async () => {
    let served = listed("m_b");
    const fixture = blocksFixture(() => served);
    const posted = deferred<unknown>();
    fixture.api.handle("POST", "/blocks", () => posted.promise);
    const { result } = fixture.render(() => ({ ids: useBlockedIds(), setBlocked: useSetBlocked(now) }));
    await waitFor(() => expect(result.current.ids.has("m_b")).toBe(true));

    act(() => result.current.setBlocked.mutate({ memberId: "m_a", blocked: true }));
    await waitFor(() => expect([...result.current.ids]).toEqual(["m_a", "m_b"]));
    expect(fixture.api.callsTo("POST", "/blocks")[0]?.body).toEqual({ memberId: "m_a" });

    served = listed("m_a", "m_b");
    await settleInAct(() => posted.resolve(null));
    await waitFor(() => expect(fixture.api.callsTo("GET", "/blocks")).toHaveLength(2));

    fixture.api.handle("POST", "/blocks", () => null);
    act(() => result.current.setBlocked.mutate({ memberId: "m_b", blocked: true }));
    await waitFor(() => expect(result.current.setBlocked.isSuccess).toBe(true));
    const cached = fixture.client.getQueryData<BlocksReply>(blocksQuery("ws_1").queryKey);
    expect(cached?.blocks.filter((block) => block.memberId === "m_b")).toHaveLength(1);
  });

  it("puts the list back when unblocking fails, and refetches", async () => {
    const fixture = blocksFixture(() => listed("m_a", "m_b"));
    const removed = deferred<unknown>();
    fixture.api.handle("DELETE", "/blocks/m_a", () => removed.promise);
    const { result } = fixture.render(() => ({ ids: useBlockedIds(), setBlocked: useSetBlocked(now) }));
    await waitFor(() => expect(result.current.ids.size).toBe(2));

    act(() => result.current.setBlocked.mutate({ memberId: "m_a", blocked: false }));
    await waitFor(() => expect([...result.current.ids]).toEqual(["m_b"]));
    await settleInAct(() => removed.reject(new ApiError(500, { error: "internal" })));
    await waitFor(() => expect(result.current.setBlocked.isError).toBe(true));
    expect([...result.current.ids]).toEqual(["m_a", "m_b"]);
    await waitFor(() => expect(fixture.api.callsTo("GET", "/blocks")).toHaveLength(2));
  });
});
