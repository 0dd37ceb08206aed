import { describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { FakeApi } from "../state/testing/fakeApi.ts";
import { archiveChannel, deleteChannel, toggleMute, unarchiveChannel, type ChannelActionEnv } from "./channelActions.ts";

function env(answers: { confirm?: boolean; prompt?: string | null } = {}) {
  const api = new FakeApi();
  const log: string[] = [];
  const e: ChannelActionEnv = {
    api,
    confirm: (text) => {
      log.push(`confirm ${text}`);
      return answers.confirm ?? true;
    },
    prompt: (text) => {
      log.push(`prompt ${text}`);
      return answers.prompt ?? null;
    },
    alert: (text) => log.push(`alert ${text}`),
    refetch: (keys) => Promise.resolve(log.push(`refetch ${JSON.stringify(keys)}`)),
    navigate: (path) => log.push(`go ${path}`),
  };
  return { api, log, env: e };
}

const general = { id: "c1", name: "general" };

describe("deleteChannel", () => {
  it("the exact name deletes, refetches and leaves for /members", async () => {
    const { api, log, env: e } = env({ prompt: "general" });
    api.handle("DELETE", "/conversations/c1", () => undefined);
    await deleteChannel(e, general);
    expect(log).toEqual([
      "confirm Permanently delete #general? All messages, reactions, and memberships will be removed. This cannot be undone.",
      "prompt Type the channel name (#general) to confirm:",
      'refetch [["conversations"]]',
      "go /members",
    ]);
  });

  it.each([
    ["another case", "General"],
    ["a trailing space", "general "],
    ["the # typed too", "#general"],
  ])("%s does not delete", async (_case, typed) => {
    const { api, log, env: e } = env({ prompt: typed });
    await deleteChannel(e, general);
    expect(api.callsTo("DELETE", "/conversations/c1")).toEqual([]);
    expect(log.at(-1)).toBe("alert Name didn't match — not deleted.");
  });

  it("a cancelled prompt deletes nothing and says nothing", async () => {
    const { api, log, env: e } = env({ prompt: null });
    await deleteChannel(e, general);
    expect(api.callsTo("DELETE", "/conversations/c1")).toEqual([]);
    expect(log.at(-1)).toBe("prompt Type the channel name (#general) to confirm:");
  });

  it("a cancelled confirmation asks nothing more", async () => {
    const { log, env: e } = env({ confirm: false });
    await deleteChannel(e, general);
    expect(log).toHaveLength(1);
  });

  it("a server failure is alerted and nothing else happens", async () => {
    const { api, log, env: e } = env({ prompt: "general" });
    api.handle("DELETE", "/conversations/c1", () => Promise.reject(new ApiError(403, { error: "forbidden" })));
    await deleteChannel(e, general);
    expect(log.at(-1)).toBe("alert Delete failed: forbidden");
    expect(log.some((line) => line.startsWith("go"))).toBe(false);
  });

  it('the texts name a nameless channel "this channel"', async () => {
    const { log, env: e } = env({ confirm: false });
    await deleteChannel(e, { id: "c1", name: null });
    expect(log[0]).toContain("Permanently delete #this channel?");
  });

  it.each([
    ["no name, an empty answer", null, "", 0],
    ["an empty name, an empty answer", "", "", 0],
    ["no name, the words the prompt shows", null, "this channel", 1],
  ])("a nameless channel: %s", async (_case, name, typed, deletes) => {
    const { api, env: e } = env({ prompt: typed });
    api.handle("DELETE", "/conversations/c1", () => undefined);
    await deleteChannel(e, { id: "c1", name });
    expect(api.callsTo("DELETE", "/conversations/c1")).toHaveLength(deletes);
  });
});

describe("mute, archive, unarchive", () => {
  it.each([
    [false, { muted: true }],
    [true, { muted: false }],
  ])("muted %s posts the opposite", async (muted, body) => {
    const { api, env: e } = env();
    api.handle("POST", "/conversations/c1/mute", () => ({}));
    await toggleMute(e, general, muted);
    expect(api.callsTo("POST", "/conversations/c1/mute")[0]?.body).toEqual(body);
  });

  it("archive asks, posts, refetches the list and leaves", async () => {
    const { api, log, env: e } = env();
    api.handle("POST", "/conversations/c1/archive", () => ({}));
    await archiveChannel(e, general);
    expect(log).toEqual([
      "confirm Archive #general? It'll be hidden for everyone but history is preserved.",
      'refetch [["conversations"]]',
      "go /members",
    ]);
  });

  it("unarchive refetches the list and the conversation", async () => {
    const { api, log, env: e } = env();
    api.handle("POST", "/conversations/c1/unarchive", () => ({}));
    await unarchiveChannel(e, general);
    expect(log).toEqual(['refetch [["conversations"],["conversation","c1"]]']);
  });

  it.each([
    ["Mute", (e: ChannelActionEnv) => toggleMute(e, general, false)],
    ["Archive", (e: ChannelActionEnv) => archiveChannel(e, general)],
    ["Unarchive", (e: ChannelActionEnv) => unarchiveChannel(e, general)],
  ])("%s failure is alerted with the server's code", async (action, run) => {
    const { log, env: e } = env();
    await run(e);
    expect(log.at(-1)).toBe(`alert ${action} failed: not_found`);
  });
});
