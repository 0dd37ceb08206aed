import { describe, expect, it } from "vitest";
import { connectorBody, grantedTo, INITIAL_CONNECTOR_FORM, safeProviderUrl, secretLabel } from "./connectorRules.ts";

describe("the connector creation request", () => {
  it.each([
    ["a header token", "header", "tok", { bearerToken: "tok" }],
    ["a bearer token", "bearer", "tok", { bearerToken: "tok" }],
    ["an OAuth client secret", "oauth2", "sec", { clientSecret: "sec" }],
    ["no secret typed", "bearer", "", undefined],
    ["a token typed, then switched to none", "none", "tok", undefined],
  ] as const)("with %s", (_name, authType, secret, sent) => {
    const body = connectorBody({ ...INITIAL_CONNECTOR_FORM, authType, secret });
    expect("secret" in body ? body.secret : undefined).toEqual(sent);
    expect(JSON.stringify(body).includes("tok") || JSON.stringify(body).includes("sec")).toBe(sent !== undefined);
  });

  it.each([
    ["none", null],
    ["bearer", "Token (encrypted)"],
    ["header", "Token (encrypted)"],
    ["oauth2", "OAuth client secret"],
  ] as const)("labels the secret field of %s as %s", (authType, label) => expect(secretLabel(authType)).toBe(label));
});

describe("provider addresses", () => {
  it.each([
    ["https://auth.example/authorize?x=1", "https://auth.example/authorize?x=1"],
    ["http://localhost:4000/cb", "http://localhost:4000/cb"],
    ["http://127.0.0.1:8787/api", "http://127.0.0.1:8787/api"],
    ["http://[::1]:8787/", "http://[::1]:8787/"],
    ["http://auth.example/authorize", null],
    ["http://localhost.evil.example/", null],
    ["javascript:alert(1)", null],
    ["data:text/html,hi", null],
    ["/relative/path", null],
    ["", null],
    [undefined, null],
  ])("%s becomes %s", (text, safe) => expect(safeProviderUrl(text)).toBe(safe));
});

describe("grants", () => {
  const agents = [{ id: "ag_scout", handle: "scout" }];
  it.each([
    [[], "nobody"],
    [[{ agentId: "ag_scout" }], "@scout"],
    [[{ agentId: "ag_scout" }, { agentId: "ag_gone" }], "@scout, @ag_gone"],
  ])("%j reads %s", (grants, text) => expect(grantedTo(grants, agents)).toBe(text));
});
