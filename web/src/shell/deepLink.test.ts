// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { formatDeepLink, parseDeepLink, redactDeepLink, type DeepLink } from "./deepLink.ts";

interface Vector {
  input: string;
  expect: string;
  url?: string;
  redacted?: string;
  token?: string;
  workspaceId?: string;
  conversationId?: string;
  messageId?: string;
  userCode?: string;
  proof?: string;
}

const vectors = JSON.parse(readFileSync(new URL("../../../core/tests/deeplink_vectors.json", import.meta.url), "utf8")) as Vector[];

function expectedLink(vector: Vector): DeepLink | null {
  switch (vector.expect) {
    case "Invite":
      return { kind: "invite", token: vector.token ?? "" };
    case "Conversation":
      return {
        kind: "conversation",
        workspaceId: vector.workspaceId ?? "",
        conversationId: vector.conversationId ?? "",
        messageId: vector.messageId ?? null,
      };
    case "Login":
      return { kind: "login", userCode: vector.userCode ?? "", proof: vector.proof ?? "" };
    default:
      return null;
  }
}

describe("parseDeepLink against the shell's shared vectors", () => {
  it("has vectors of every accepted kind and of refusals", () => {
    const kinds = new Set(vectors.map((vector) => vector.expect));
    for (const kind of ["Invite", "Conversation", "Login", "TooLong", "BadBytes"]) expect(kinds).toContain(kind);
  });

  it.each(vectors.map((vector) => [JSON.stringify(vector.input).slice(0, 80), vector] as const))("%s", (_name, vector) => {
    const expected = expectedLink(vector);
    const parsed = parseDeepLink(vector.input);
    expect(parsed).toEqual(expected);
    if (parsed) {
      expect(formatDeepLink(parsed)).toBe(vector.url);
      expect(redactDeepLink(parsed)).toBe(vector.redacted);
    }
  });
});
