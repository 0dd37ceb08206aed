import { describe, expect, it } from "vitest";
import { drainPages, MAX_DRAINED_PAGES } from "./drainPages.ts";
import { FakeApi } from "./testing/fakeApi.ts";

/** A server whose "/tasks" has `pages` pages of two items, the cursor being the next page's number. */
function pagedTasks(pages: number) {
  return new FakeApi().handle("GET", "/tasks", ({ query }) => {
    const index = Number(query.get("cursor") ?? "0");
    return {
      tasks: [`t${index}a`, `t${index}b`],
      nextCursor: index + 1 < pages ? String(index + 1) : null,
    };
  });
}

describe("drainPages", () => {
  it("reads every page in server order and hands back the last reply", async () => {
    const api = pagedTasks(3);
    const { items, last } = await drainPages("/tasks", "tasks", api.get);
    expect(items).toEqual(["t0a", "t0b", "t1a", "t1b", "t2a", "t2b"]);
    expect(last).toEqual({ tasks: ["t2a", "t2b"], nextCursor: null });
    expect(api.calls.map((call) => call.query.get("cursor"))).toEqual([null, "1", "2"]);
  });

  it("stops after 50 pages although the server offers more", async () => {
    const api = pagedTasks(60);
    const { items, last } = await drainPages("/tasks", "tasks", api.get);
    expect(api.calls).toHaveLength(MAX_DRAINED_PAGES);
    expect(items).toHaveLength(2 * MAX_DRAINED_PAGES);
    expect(items.at(-1)).toBe("t49b");
    expect(last["nextCursor"]).toBe("50");
  });

  it("sends the cursor URL-encoded, so its own & and + survive", async () => {
    const api = new FakeApi().handle("GET", "/goals", ({ query }) =>
      query.has("cursor") ? { goals: ["second"] } : { goals: ["first"], nextCursor: "a&b+c=d" },
    );
    const { items } = await drainPages("/goals", "goals", api.get);
    expect(items).toEqual(["first", "second"]);
    expect([...(api.calls[1]?.query.entries() ?? [])]).toEqual([["cursor", "a&b+c=d"]]);
  });

  it.each([
    ["absent", {}],
    ["null", { nextCursor: null }],
    ["empty", { nextCursor: "" }],
    ["not a text", { nextCursor: 2 }],
  ])("ends the list when the cursor is %s", async (_name, cursor) => {
    const api = new FakeApi().handle("GET", "/tasks", () => ({ tasks: ["only"], ...cursor }));
    expect((await drainPages("/tasks", "tasks", api.get)).items).toEqual(["only"]);
    expect(api.calls).toHaveLength(1);
  });

  it("counts a page without its list as empty and goes on", async () => {
    const api = new FakeApi().handle("GET", "/tasks", ({ query }) => (query.has("cursor") ? { tasks: ["later"] } : { nextCursor: "2" }));
    expect((await drainPages("/tasks", "tasks", api.get)).items).toEqual(["later"]);
  });

  it("fails with the failing page's error", async () => {
    const api = new FakeApi().handle("GET", "/tasks", ({ query }) => {
      if (query.has("cursor")) throw new Error("http_500");
      return { tasks: ["first"], nextCursor: "2" };
    });
    await expect(drainPages("/tasks", "tasks", api.get)).rejects.toThrow("http_500");
  });
});
