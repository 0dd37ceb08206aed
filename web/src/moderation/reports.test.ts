import { describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { FakeApi } from "../state/testing/fakeApi.ts";
import { listReports, resolveReport, sendReport } from "./reports.ts";

describe("moderation calls", () => {
  it("lists reports of a status, fifty at most", async () => {
    const api = new FakeApi().handle("GET", "/reports", () => ({ reports: [] }));
    await listReports(api, "open & new");
    const [call] = api.callsTo("GET", "/reports");
    expect(call?.query.get("status")).toBe("open & new");
    expect(call?.query.get("limit")).toBe("50");
  });

  it("resolves a report with its action", async () => {
    const api = new FakeApi().handle("POST", "/reports/r%2F1/resolve", () => null);
    expect(await resolveReport(api, "r/1", "remove_message")).toEqual({ ok: true });
    expect(api.callsTo("POST", "/reports/r%2F1/resolve")[0]?.body).toEqual({ action: "remove_message" });
  });

  it("returns the server's failure as a value", async () => {
    const failure = new ApiError(409, { error: "already_resolved" });
    const api = new FakeApi().handle("POST", "/reports/r1/resolve", () => Promise.reject(failure));
    expect(await resolveReport(api, "r1", "dismiss")).toEqual({ ok: false, error: failure });
  });

  it("refuses an id that would change the path, without a request", async () => {
    const api = new FakeApi();
    const result = await sendReport(api, { kind: "member", id: "..", label: "x" }, { reason: "spam", note: "" });
    expect(result.ok).toBe(false);
    expect(api.calls).toHaveLength(0);
  });
});
