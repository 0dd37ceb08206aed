import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { conversation, me, message, page } from "../state/testing/fixtures.ts";
import { memoryStorage } from "../state/testing/memoryStorage.ts";
import { sessionQueries } from "../state/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { onboardingDismissedKey } from "./onboardingDismissal.ts";
import { useOnboarding } from "./useOnboarding.ts";
import type { Me } from "../state/index.ts";

interface World {
  mode?: string;
  me?: Me;
  agents?: object[];
  humans?: number;
  agentMembers?: string[];
  tasks?: number;
  conversations?: ReturnType<typeof conversation>[];
  messages?: Record<string, ReturnType<typeof message>[]>;
}

function world(setup: World = {}) {
  const fixture = stateFixture();
  let current = setup.me ?? me();
  fixture.api
    .handle("GET", "/me", () => current)
    .handle("GET", "/auth/config", () => ({ mode: setup.mode ?? "local" }))
    .handle("GET", "/agents", () => ({ agents: setup.agents ?? [] }))
    .handle("GET", "/members", () => ({
      humans: Array.from({ length: setup.humans ?? 1 }, (_, index) => ({ memberId: `h${index}` })),
      agents: (setup.agentMembers ?? []).map((memberId) => ({ memberId })),
    }))
    .handle("GET", "/tasks", () => ({
      tasks: Array.from({ length: setup.tasks ?? 0 }, (_, index) => ({ id: `t${index}` })),
      nextCursor: null,
    }))
    .handle("GET", "/conversations", () => ({ conversations: setup.conversations ?? [] }));
  for (const [id, rows] of Object.entries(setup.messages ?? {})) {
    fixture.api.handle("GET", `/conversations/${id}/messages`, () => page(rows));
  }
  return { ...fixture, switchTo: (next: Me) => (current = next) };
}

const channels = [conversation("d1", { kind: "dm" }), conversation("c1"), conversation("c2")];

describe("useOnboarding", () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it("reports every step open in an empty workspace without a channel, and becomes ready", async () => {
    const { render } = world();
    const { result } = render(() => useOnboarding(undefined, memoryStorage()));
    await waitFor(() => expect(result.current.ready).toBe(true));
    expect(result.current.steps.map((step) => [step.id, step.done])).toEqual([
      ["agent", false],
      ["hello", false],
      ["task", false],
      ["invite", false],
    ]);
    expect(result.current.steps[0]).toMatchObject({ title: "Add an agent" });
    expect(result.current.steps[0]).not.toHaveProperty("status");
    expect(result.current.steps[1]?.title).toBe("Say hello to your agent");
    expect(result.current).toMatchObject({
      doneCount: 0,
      complete: false,
      agent: null,
      firstChannelId: null,
      fresh: true,
      addAgent: { href: "/members?add=agent", label: "Add agent" },
    });
  });

  it("marks every step done from the lists and watches the first channel", async () => {
    const { render } = world({
      agents: [{ handle: "nova", name: "Nova", status: "active" }],
      agentMembers: ["m_nova"],
      humans: 2,
      tasks: 1,
      conversations: channels,
      messages: { c1: [message(1, { memberId: "m_nova" })] },
    });
    const { result } = render(() => useOnboarding(undefined, memoryStorage()));
    await waitFor(() => expect(result.current.complete).toBe(true));
    expect(result.current).toMatchObject({
      doneCount: 4,
      firstChannelId: "c1",
      fresh: false,
      agent: { handle: "nova", name: "Nova", status: "active" },
    });
    expect(result.current.steps[0]?.status).toBe("@nova is connected");
    expect(result.current.steps[1]?.title).toBe("Say hello to @nova");
  });

  it("watches the given conversation instead of the first channel", async () => {
    const { render } = world({
      agents: [{ handle: "nova", status: "active" }],
      agentMembers: ["m_nova"],
      conversations: channels,
      messages: { c1: [message(1, { memberId: "m_nova" })], c2: [message(2, { memberId: "m_ada" })] },
    });
    const { result } = render(() => useOnboarding("c2", memoryStorage()));
    await waitFor(() => expect(result.current.ready).toBe(true));
    expect(result.current.steps[1]?.done).toBe(false);
    expect(result.current.fresh).toBe(true);
  });

  it.each([
    ["provisioning", "@nova is starting — first boot pulls the runtime image and can take a few minutes"],
    ["paused", "@nova is paused — resume it from its profile"],
    ["error", "@nova is connected"],
  ])("shows agent status %s as its text", async (status, text) => {
    const { render } = world({ agents: [{ handle: "nova", status }] });
    const { result } = render(() => useOnboarding(undefined, memoryStorage()));
    await waitFor(() => expect(result.current.steps[0]?.status).toBe(text));
  });

  it("does not count a message of a human as the agent's hello", async () => {
    const { render } = world({
      agents: [{ handle: "nova" }],
      agentMembers: ["m_nova"],
      conversations: channels,
      messages: { c1: [message(1, { memberId: "h0" })] },
    });
    const { result } = render(() => useOnboarding(undefined, memoryStorage()));
    await waitFor(() => expect(result.current.ready).toBe(true));
    expect(result.current.steps[1]?.done).toBe(false);
  });

  it.each([
    [1, false],
    [2, true],
  ])("with %i human(s) the invite step done is %s", async (humans, done) => {
    const { render } = world({ humans });
    const { result } = render(() => useOnboarding(undefined, memoryStorage()));
    await waitFor(() => expect(result.current.ready).toBe(true));
    await waitFor(() => expect(result.current.steps[3]?.done).toBe(done));
  });

  it("uses the account-service texts and the bot invitation in that mode, in Korean", async () => {
    vi.stubGlobal("navigator", { language: "ko-KR" });
    const { render } = world({ mode: "vorsanta" });
    const { result } = render(() => useOnboarding(undefined, memoryStorage()));
    await waitFor(() => expect(result.current.addAgent.href).toBe("/bots?invite=1"));
    expect(result.current.addAgent.label).toBe("내 봇 초대");
    expect(result.current.steps[0]?.title).toBe("내 봇 초대하기");
  });

  describe("dismissal", () => {
    it("stores and removes the flag under the workspace's key", async () => {
      const storage = memoryStorage();
      const { render } = world();
      const { result } = render(() => useOnboarding(undefined, storage));
      await waitFor(() => expect(result.current.ready).toBe(true));
      expect(result.current.dismissed).toBe(false);
      act(() => result.current.dismiss());
      expect(result.current.dismissed).toBe(true);
      expect(storage.items.get("qd.onboarding.dismissed.ws_1")).toBe("1");
      act(() => result.current.restore());
      expect(result.current.dismissed).toBe(false);
      expect(storage.items.has("qd.onboarding.dismissed.ws_1")).toBe(false);
    });

    it("reads the flag again when the workspace changes", async () => {
      const storage = memoryStorage({ [onboardingDismissedKey("ws_1")]: "1" });
      const fixture = world();
      const { result } = fixture.render(() => useOnboarding(undefined, storage));
      await waitFor(() => expect(result.current.dismissed).toBe(true));
      fixture.switchTo(me({ workspaceId: "ws_2" }));
      await act(() => fixture.client.invalidateQueries({ queryKey: sessionQueries.me().queryKey }));
      await waitFor(() => expect(result.current.dismissed).toBe(false));
      act(() => result.current.dismiss());
      expect(storage.items.get("qd.onboarding.dismissed.ws_2")).toBe("1");
    });

    it("shows a spectator the checklist as dismissed whatever is stored", async () => {
      const { render } = world({ me: me({ spectator: true }) });
      const { result } = render(() => useOnboarding(undefined, memoryStorage()));
      await waitFor(() => expect(result.current.dismissed).toBe(true));
    });

    it("reads storage that throws as not dismissed and ignores writes to it", async () => {
      const { render } = world();
      const { result } = render(() => useOnboarding(undefined, memoryStorage({}, true)));
      await waitFor(() => expect(result.current.ready).toBe(true));
      expect(result.current.dismissed).toBe(false);
      expect(() => act(() => result.current.dismiss())).not.toThrow();
      expect(() => act(() => result.current.restore())).not.toThrow();
    });
  });
});
