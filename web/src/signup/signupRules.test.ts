// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { invitePanel, type AccountModelState, type InvitePreview } from "./invitePanel.ts";
import { accountHandle, canCreateAccount, canInstallFirstAgent, channelIdsOf, type FirstAgentFields } from "./signupRules.ts";

const ACCOUNT = { name: "Ada", handle: "ada", email: "ada@example.com", password: "12345678" };

describe("canCreateAccount", () => {
  it.each([
    ["all filled, eight characters", ACCOUNT, false, true],
    ["a password of seven", { ...ACCOUNT, password: "1234567" }, false, false],
    ["seven characters and one astral one count nine units", { ...ACCOUNT, password: "1234567😀" }, false, true],
    ["no name", { ...ACCOUNT, name: "" }, false, false],
    ["no handle", { ...ACCOUNT, handle: "" }, false, false],
    ["no e-mail", { ...ACCOUNT, email: "" }, false, false],
    ["while busy", ACCOUNT, true, false],
  ])("%s", (_name, fields, busy, allowed) => {
    expect(canCreateAccount(fields, busy)).toBe(allowed);
  });

  it("the account handle is only lower-cased", () => {
    expect(accountHandle("Ada_L")).toBe("ada_l");
    expect(accountHandle("Ada L!")).toBe("ada l!");
  });
});

describe("canInstallFirstAgent", () => {
  const agent: FirstAgentFields = { name: "CEO", handle: "ceo", provider: "anthropic", apiKey: "0123456789", apiBaseUrl: "" };
  const freeapi: FirstAgentFields = { ...agent, provider: "custom:freeapi", apiBaseUrl: "http://a:1/" };
  it.each([
    ["the starting values with a ten-character key", agent, true],
    ["a nine-character key", { ...agent, apiKey: "012345678" }, false],
    ["a one-character handle", { ...agent, handle: "c" }, false],
    ["no name", { ...agent, name: "" }, false],
    ["FreeLLMAPI with a base URL of ten", freeapi, true],
    ["FreeLLMAPI with nine characters after trimming", { ...freeapi, apiBaseUrl: "  http://ab  " }, false],
    ["another provider needs no base URL", { ...agent, apiBaseUrl: "" }, true],
  ])("%s", (_name, fields, allowed) => {
    expect(canInstallFirstAgent(fields, false)).toBe(allowed);
  });

  it("never while busy", () => {
    expect(canInstallFirstAgent(agent, true)).toBe(false);
  });
});

describe("channelIdsOf", () => {
  it("keeps channels only, in order", () => {
    expect(
      channelIdsOf([
        { id: "c1", kind: "channel" },
        { id: "d1", kind: "dm" },
        { id: "c2", kind: "channel" },
      ]),
    ).toEqual(["c1", "c2"]);
  });
});

describe("invitePanel", () => {
  const base: InvitePreview = { emailHint: "n***@example.com", workspace: { name: "Demo", handle: "demo" } };
  const viewer = (alreadyMember: boolean, emailMatches: boolean) => ({
    ...base,
    viewer: { email: "x@example.com", alreadyMember, emailMatches },
  });
  it.each<[string, InvitePreview | undefined, AccountModelState, ReturnType<typeof invitePanel>]>([
    ["a member, whatever the model", viewer(true, true), "vorsanta", "member"],
    ["a member whose address differs", viewer(true, false), "local", "member"],
    ["signed in with the invited address", viewer(false, true), "local", "join-as-self"],
    ["signed in with another address", viewer(false, false), "pending", "other-email"],
    ["signed out, account service", base, "vorsanta", "vorsanta-signin"],
    ["signed out, local accounts", base, "local", "join-form"],
    ["signed out while the model is unknown", base, "pending", null],
    ["no preview", undefined, "local", null],
  ])("%s", (_name, preview, model, panel) => {
    expect(invitePanel(preview, model)).toBe(panel);
  });
});
