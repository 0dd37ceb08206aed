import { describe, expect, it } from "vitest";
import type { Conversation } from "../state/types.ts";
import type { DeepLink } from "./deepLink.ts";
import { DeepLinkRouter, type DeepLinkEnvironment } from "./deepLinkRouter.ts";

type Listed = Pick<Conversation, "kind" | "memberIds">;

interface FakeOptions {
  signedIn?: boolean;
  cached?: Record<string, Listed>;
  /** What a refresh adds to the cached list; an Error makes it fail. */
  afterRefresh?: Record<string, Listed> | Error;
}

function fakeEnvironment(options: FakeOptions = {}) {
  const state = { signedIn: options.signedIn ?? true, cached: { ...options.cached } };
  const calls = {
    navigations: [] as string[],
    notices: [] as string[],
    logs: [] as string[],
    proofs: [] as [string, string][],
    refreshes: 0,
  };
  const env: DeepLinkEnvironment = {
    isSignedIn: () => state.signedIn,
    workspaceId: () => (state.signedIn ? "w1" : null),
    memberId: () => (state.signedIn ? "me" : null),
    findConversation: (id) => state.cached[id] ?? null,
    refreshConversations: () => {
      calls.refreshes += 1;
      if (options.afterRefresh instanceof Error) return Promise.reject(options.afterRefresh);
      Object.assign(state.cached, options.afterRefresh);
      return Promise.resolve();
    },
    navigate: (path) => calls.navigations.push(path),
    notice: (kind) => calls.notices.push(kind),
    log: (text) => calls.logs.push(text),
    offerLoginProof: (userCode, proof) => calls.proofs.push([userCode, proof]),
  };
  return { env, state, calls };
}

const conversationLink = (conversationId: string, workspaceId = "w1"): DeepLink => ({
  kind: "conversation",
  workspaceId,
  conversationId,
  messageId: "m1",
});
const invite: DeepLink = { kind: "invite", token: "abcdefghijklmnop" };
const login: DeepLink = { kind: "login", userCode: "WDJB-MJHT", proof: "p".repeat(32) };

describe("DeepLinkRouter opening links while signed in", () => {
  it.each<[string, DeepLink, FakeOptions, string[], string[]]>([
    ["an invitation", invite, {}, ["/invite/abcdefghijklmnop"], []],
    ["a cached channel", conversationLink("ch1"), { cached: { ch1: { kind: "channel", memberIds: [] } } }, ["/c/ch1"], []],
    [
      "a direct conversation, by the other member",
      conversationLink("d1"),
      { cached: { d1: { kind: "dm", memberIds: ["me", "bob"] } } },
      ["/d/bob"],
      [],
    ],
    ["the conversation with myself", conversationLink("d1"), { cached: { d1: { kind: "dm", memberIds: ["me"] } } }, ["/d/me"], []],
    [
      "a conversation found after one refresh",
      conversationLink("ch2"),
      { afterRefresh: { ch2: { kind: "channel", memberIds: [] } } },
      ["/c/ch2"],
      [],
    ],
    ["a conversation still absent after the refresh", conversationLink("gone"), { afterRefresh: {} }, [], ["not_found"]],
    ["a conversation whose refresh fails", conversationLink("gone"), { afterRefresh: new Error("offline") }, [], ["not_found"]],
    [
      "a conversation of another workspace",
      conversationLink("ch1", "w2"),
      { cached: { ch1: { kind: "channel", memberIds: [] } } },
      [],
      ["other_workspace"],
    ],
  ])("%s", async (_name, link, options, navigations, notices) => {
    const { env, calls } = fakeEnvironment(options);
    await new DeepLinkRouter(env).handle(link);
    expect(calls.navigations).toEqual(navigations);
    expect(calls.notices).toEqual(notices);
  });

  it("refreshes only when the conversation is not cached", async () => {
    const { env, calls } = fakeEnvironment({ cached: { ch1: { kind: "channel", memberIds: [] } } });
    await new DeepLinkRouter(env).handle(conversationLink("ch1"));
    expect(calls.refreshes).toBe(0);
  });
});

describe("DeepLinkRouter sign-in links", () => {
  it.each([true, false])("hands the proof over and does nothing else (signed in: %s)", async (signedIn) => {
    const { env, calls } = fakeEnvironment({ signedIn });
    const router = new DeepLinkRouter(env);
    await router.handle(login);
    expect(calls.proofs).toEqual([["WDJB-MJHT", "p".repeat(32)]]);
    expect(calls.navigations).toEqual([]);
    expect(router.hasPending()).toBe(false);
  });

  it("never logs the proof", async () => {
    const { env, calls } = fakeEnvironment();
    await new DeepLinkRouter(env).handle(login);
    expect(calls.logs).toEqual(["deeplink tallowin://login/WDJB-MJHT/<redacted>"]);
  });
});

describe("DeepLinkRouter while signed out", () => {
  it("holds the newest link, goes to the login page, and opens only that one after sign-in", async () => {
    const { env, state, calls } = fakeEnvironment({
      signedIn: false,
      cached: { first: { kind: "channel", memberIds: [] }, second: { kind: "channel", memberIds: [] } },
    });
    const router = new DeepLinkRouter(env);
    await router.handle(conversationLink("first"));
    await router.handle(conversationLink("second"));
    expect(calls.navigations).toEqual(["/login", "/login"]);
    expect(router.hasPending()).toBe(true);

    state.signedIn = true;
    await router.onLoggedIn();
    expect(calls.navigations).toEqual(["/login", "/login", "/c/second"]);
    expect(calls.logs.at(-1)).toBe("deeplink resumed after login tallowin://c/w1/second/m1");
    expect(router.hasPending()).toBe(false);

    await router.onLoggedIn();
    expect(calls.navigations).toHaveLength(3);
  });

  it("keeps the pending link when called before anyone is signed in", async () => {
    const { env, calls } = fakeEnvironment({ signedIn: false });
    const router = new DeepLinkRouter(env);
    await router.handle(invite);
    await router.onLoggedIn();
    expect(router.hasPending()).toBe(true);
    expect(calls.navigations).toEqual(["/login"]);
    expect(calls.logs).toEqual(["deeplink tallowin://invite/<redacted>"]);
  });
});
