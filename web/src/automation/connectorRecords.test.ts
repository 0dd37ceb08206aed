import { describe, expect, it } from "vitest";
import { connectorsOf } from "./connectorRecords.ts";

const full = {
  id: "conn_1",
  name: "CRM",
  kind: "mcp",
  baseUrl: "https://crm.example",
  authType: "bearer",
  status: "healthy",
  hasSecret: true,
  lastCheckedAt: "2026-03-02T10:00:00Z",
  lastError: "timeout",
  grants: [{ agentId: "ag_1" }],
};

describe("connectorsOf", () => {
  it.each<[string, unknown, unknown]>([
    ["a full connector as it came", { connectors: [full] }, [full]],
    [
      "a connector with only its id",
      { connectors: [{ id: "conn_2" }] },
      [{ id: "conn_2", name: "", kind: "", baseUrl: "", authType: "", status: "", hasSecret: false, grants: [] }],
    ],
    [
      "fields of the wrong kind",
      { connectors: [{ ...full, kind: 3, hasSecret: "yes", lastError: null, grants: [{ agentId: 7 }, "ag_2", { agentId: "ag_3" }] }] },
      [
        {
          id: "conn_1",
          name: "CRM",
          kind: "",
          baseUrl: "https://crm.example",
          authType: "bearer",
          status: "healthy",
          hasSecret: false,
          lastCheckedAt: "2026-03-02T10:00:00Z",
          grants: [{ agentId: "ag_3" }],
        },
      ],
    ],
    ["elements without an id or not records", { connectors: [{ name: "no id" }, null, "conn_3"] }, []],
    ["a reply without a list", { connectors: "none" }, []],
    ["no reply", undefined, []],
  ])("reads %s", (_name, reply, expected) => {
    expect(connectorsOf(reply)).toEqual(expected);
  });
});
