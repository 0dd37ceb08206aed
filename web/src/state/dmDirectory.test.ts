import { describe, expect, it } from "vitest";
import { dmDirectory } from "./dmDirectory.ts";
import type { MemberRecord } from "./serverRecords.ts";

const ME = "m_me";
const person = (memberId: string, name: string, extra: Partial<MemberRecord> = {}): MemberRecord => ({
  memberId,
  name,
  kind: "user",
  ...extra,
});
const agent = (memberId: string, name: string): MemberRecord => ({ memberId, name, kind: "agent", status: "idle" });
const dm = (memberIds: string[], lastMessageAt: string | null) => ({ memberIds, lastMessageAt });

const order = (entries: { memberId: string }[]) => entries.map((entry) => entry.memberId);

describe("dmDirectory", () => {
  it("puts a member with a recent direct message before members without one, ordered by name", () => {
    const members = [person("m_zoe", "Zoe"), person("m_ben", "Ben"), person("m_ada", "Ada")];
    expect(order(dmDirectory(ME, members, []))).toEqual(["m_ada", "m_ben", "m_zoe"]);
    expect(order(dmDirectory(ME, members, [dm([ME, "m_zoe"], "2026-03-01T10:00:00Z")]))).toEqual(["m_zoe", "m_ada", "m_ben"]);
  });

  it("orders direct messages newest first, whatever the names", () => {
    const members = [person("m_ada", "Ada"), agent("m_scout", "Scout"), person("m_ben", "Ben")];
    const conversations = [
      dm([ME, "m_ada"], "2026-03-01T09:00:00Z"),
      dm(["m_scout", ME], "2026-03-01T11:00:00Z"),
      dm([ME, "m_ben"], "2026-03-01T10:00:00+00:00"),
    ];
    expect(order(dmDirectory(ME, members, conversations))).toEqual(["m_scout", "m_ben", "m_ada"]);
  });

  it("leaves me out and skips a conversation with only me", () => {
    const members = [person(ME, "Me"), person("m_ada", "Ada")];
    const entries = dmDirectory(ME, members, [dm([ME], "2026-03-01T09:00:00Z")]);
    expect(entries).toEqual([
      {
        memberId: "m_ada",
        name: "Ada",
        agent: false,
        lastMessageAt: null,
        profile: { statusEmoji: null, statusText: null, statusExpiresAt: null },
      },
    ]);
  });

  it("gives agents no profile and people their status fields", () => {
    const members = [
      person("m_ada", "Ada", { statusEmoji: "🌴", statusText: "Away", statusExpiresAt: "2026-03-02T00:00:00Z", email: "ada@example.com" }),
      agent("m_scout", "Scout"),
    ];
    const conversations = [dm([ME, "m_ada"], "2026-03-01T09:00:00Z")];
    expect(dmDirectory(ME, members, conversations)).toEqual([
      {
        memberId: "m_ada",
        name: "Ada",
        agent: false,
        lastMessageAt: "2026-03-01T09:00:00Z",
        profile: { statusEmoji: "🌴", statusText: "Away", statusExpiresAt: "2026-03-02T00:00:00Z" },
      },
      { memberId: "m_scout", name: "Scout", agent: true, lastMessageAt: null, profile: null },
    ]);
  });

  it("takes the other member as the first id that is not mine", () => {
    const members = [person("m_ada", "Ada"), person("m_ben", "Ben")];
    const entries = dmDirectory(ME, members, [dm([ME, "m_ben", "m_ada"], "2026-03-01T09:00:00Z")]);
    expect(entries.map((entry) => [entry.memberId, entry.lastMessageAt])).toEqual([
      ["m_ben", "2026-03-01T09:00:00Z"],
      ["m_ada", null],
    ]);
  });

  it("keeps the more recent of two conversations with the same member", () => {
    const conversations = [dm([ME, "m_ada"], "2026-03-01T11:00:00Z"), dm([ME, "m_ada"], "2026-02-01T11:00:00Z")];
    expect(dmDirectory(ME, [person("m_ada", "Ada")], conversations)[0]?.lastMessageAt).toBe("2026-03-01T11:00:00Z");
  });

  it("sorts a conversation without messages, or with an unreadable time, with the members without one", () => {
    const members = [person("m_cy", "Cy"), person("m_bo", "Bo"), person("m_al", "Al")];
    const conversations = [dm([ME, "m_cy"], null), dm([ME, "m_bo"], "garbage"), dm([ME, "m_al"], "2026-03-01T09:00:00Z")];
    expect(order(dmDirectory(ME, members, conversations))).toEqual(["m_al", "m_bo", "m_cy"]);
  });

  it("orders names by the locale's collation, not by code units", () => {
    const members = [person("m_1", "émile"), person("m_2", "Zed"), person("m_3", "adam")];
    expect(dmDirectory(ME, members, []).map((entry) => entry.name)).toEqual(["adam", "émile", "Zed"]);
  });
});
