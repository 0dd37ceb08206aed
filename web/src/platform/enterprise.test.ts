import { describe, expect, it } from "vitest";
import {
  accountLine,
  auditFileName,
  governanceBody,
  governanceForm,
  hasFullAccess,
  permissionList,
  roleLines,
  ssoLine,
  type EnterpriseOverview,
} from "./enterprise.ts";

const overview: EnterpriseOverview = {
  access: { role: "member", permissions: ["workspace.read"] },
  builtInRoles: [{ key: "admin", name: "Admin", permissions: ["*"] }],
  roles: [{ key: "reviewer", name: "Reviewer", permissionsJson: ["a", "b"] }],
  workspace: { retentionDays: null, dataResidency: "eu" },
  serviceAccounts: [],
  sso: null,
};

describe("enterprise access", () => {
  it.each([
    ["a, ,b,", ["a", "b"]],
    [" workspace.read ,runs.control", ["workspace.read", "runs.control"]],
    ["", []],
  ])("permissions %j are sent as %j", (text, list) => expect(permissionList(text)).toEqual(list));

  it.each([
    [["*"], true],
    [["workspace.read", "audit.export"], false],
  ])("permissions %j give full access: %s", (permissions, full) =>
    expect(hasFullAccess({ ...overview, access: { role: "x", permissions } })).toBe(full),
  );

  it("lists the built-in roles before the custom ones", () => {
    expect(roleLines(overview)).toEqual([
      { key: "admin", name: "Admin", permissions: "*" },
      { key: "reviewer", name: "Reviewer", permissions: "a, b" },
    ]);
  });

  it.each([
    [
      { retentionDays: "", dataResidency: "eu" },
      { retentionDays: null, dataResidency: "eu" },
    ],
    [
      { retentionDays: " 90 ", dataResidency: "eu" },
      { retentionDays: 90, dataResidency: "eu" },
    ],
  ])("governance %j is sent as %j", (form, body) => expect(governanceBody(form)).toEqual(body));

  it("shows no retention as an empty field", () => {
    expect(governanceForm({ retentionDays: null, dataResidency: "operator" })).toEqual({ retentionDays: "", dataResidency: "operator" });
  });

  it.each([
    [{ id: "s", name: "CI", scopesJson: ["a", "b"], revokedAt: null }, "a, b"],
    [{ id: "s", name: "CI", scopesJson: ["a"], revokedAt: "2026-01-01T00:00:00Z" }, "revoked"],
  ])("describes account %o as %s", (account, line) => expect(accountLine(account)).toBe(line));

  it.each([
    [{ issuer: "i", domains: [], defaultRole: "member", enabled: true }, "Domains: any · default member · enabled"],
    [
      { issuer: "i", domains: ["a.example", "b.example"], defaultRole: "guest", enabled: false },
      "Domains: a.example, b.example · default guest · disabled",
    ],
  ])("describes single sign-on %o", (sso, line) => expect(ssoLine(sso)).toBe(line));

  it("names the export by the local day", () => {
    expect(auditFileName(new Date(2026, 0, 5, 23, 59))).toBe("audit-2026-01-05.csv");
  });
});
