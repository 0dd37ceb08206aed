import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { renderScreen } from "../state/testing/renderScreen.ts";
import type { EnterpriseOverview } from "./enterprise.ts";
import { EnterpriseSection } from "./EnterpriseSection.tsx";
import { fakeDialogs } from "./platformFixture.ts";
import { platformQueries } from "./platformQueries.ts";

afterEach(cleanup);

const overview = (permissions: string[]): EnterpriseOverview => ({
  access: { role: permissions.includes("*") ? "admin" : "member", permissions },
  builtInRoles: [{ key: "admin", name: "Admin", permissions: ["*"] }],
  roles: [{ key: "auditor", name: "Auditor", permissionsJson: ["audit.export"] }],
  workspace: { retentionDays: null, dataResidency: "eu-west" },
  serviceAccounts: [{ id: "sa_1", name: "Old CI", scopesJson: ["workflows.run"], revokedAt: "2026-01-01T00:00:00Z" }],
  sso: null,
});

function setUp(permissions = ["*"], { audit = (): unknown => "time,actor\r\n", reply = (): unknown => overview(permissions) } = {}) {
  const dialogs = fakeDialogs();
  const saveFile = vi.fn<(blob: Blob, name: string) => void>();
  const view = renderScreen(<EnterpriseSection dialogs={dialogs} saveFile={saveFile} />);
  view.api
    .handle("GET", "/enterprise", reply)
    .handle("GET", "/enterprise/audit", audit)
    .handle("POST", "/enterprise/service-accounts", () => ({ serviceAccount: {}, token: "tsa_shown_once" }))
    .handle("POST", "/enterprise/roles", () => ({}))
    .handle("PUT", "/enterprise/governance", () => ({}));
  const mounted = view.mount();
  return { ...view, ...mounted, dialogs, saveFile };
}

describe("the access tab", () => {
  const without = (key: keyof EnterpriseOverview) => () => {
    const { [key]: _left, ...rest } = overview(["*"]);
    return rest;
  };

  it.each([
    {
      name: "single sign-on reads as not configured",
      reply: without("sso"),
      shown: "Not configured. Use PUT /api/enterprise/sso after registering the callback URL shown in the platform docs.",
    },
    { name: "service accounts lists none", reply: without("serviceAccounts"), shown: "You are admin." },
    { name: "governance draws the form", reply: without("workspace"), shown: "Save governance" },
    { name: "the viewer's access shows the load error", reply: without("access"), shown: "Access settings are not available." },
  ])("an overview without $name", async ({ reply, shown }) => {
    setUp(["*"], { reply });
    expect(await screen.findByText(shown)).toBeTruthy();
  });

  it("shows a new service account's token once, in this section only", async () => {
    const view = setUp();
    fireEvent.click(await screen.findByRole("button", { name: "Create" }));
    const box = await screen.findByRole("status");
    expect(within(box).getByText("tsa_shown_once")).toBeTruthy();
    expect(view.api.callsTo("POST", "/enterprise/service-accounts")[0]?.body).toEqual({
      name: "CI automation",
      scopes: ["workflows.read", "workflows.run"],
    });
    expect(JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage })).not.toContain("tsa_shown_once");
    view.unmount();
    view.mount();
    await screen.findByRole("button", { name: "Create" });
    expect(screen.queryByText("tsa_shown_once")).toBeNull();
  });

  it("saves a custom role and the governance from the fields as sent", async () => {
    const view = setUp();
    const retention = await screen.findByLabelText<HTMLInputElement>("Retention days");
    await waitFor(() => expect(screen.getByLabelText<HTMLInputElement>("Data residency").value).toBe("eu-west"));
    expect(retention.value).toBe("");
    fireEvent.change(screen.getByLabelText("Role permissions"), { target: { value: "a, ,b," } });
    fireEvent.click(screen.getByRole("button", { name: "Save custom role" }));
    fireEvent.click(screen.getByRole("button", { name: "Save governance" }));
    await waitFor(() => expect(view.api.callsTo("PUT", "/enterprise/governance")).toHaveLength(1));
    expect(view.api.callsTo("POST", "/enterprise/roles")[0]?.body).toEqual({ key: "reviewer", name: "Reviewer", permissions: ["a", "b"] });
    expect(view.api.callsTo("PUT", "/enterprise/governance")[0]?.body).toEqual({ retentionDays: null, dataResidency: "eu-west" });
  });

  it("keeps the governance being edited when the overview comes again, and follows it while untouched", async () => {
    let workspace = { retentionDays: null as number | null, dataResidency: "eu-west" };
    const view = setUp(["*"], { reply: () => ({ ...overview(["*"]), workspace }) });
    const residency = () => screen.getByLabelText<HTMLInputElement>("Data residency");
    await waitFor(() => expect(residency().value).toBe("eu-west"));
    const refetch = async (next: typeof workspace) => {
      workspace = next;
      await act(() => view.client.invalidateQueries({ queryKey: platformQueries.enterprise().queryKey }));
    };
    await refetch({ retentionDays: 30, dataResidency: "eu-central" });
    await waitFor(() => expect(residency().value).toBe("eu-central"));
    fireEvent.change(residency(), { target: { value: "ap-south" } });
    await refetch({ retentionDays: 60, dataResidency: "us-east" });
    await waitFor(() => expect(view.api.callsTo("GET", "/enterprise")).toHaveLength(3));
    expect(residency().value).toBe("ap-south");
    expect(screen.getByLabelText<HTMLInputElement>("Retention days").value).toBe("30");
  });

  it("shows a viewer without full access everything but the forms", async () => {
    setUp(["workspace.read"]);
    expect(await screen.findByText("You are member.")).toBeTruthy();
    expect(screen.getByText("Auditor")).toBeTruthy();
    expect(screen.getByText("revoked")).toBeTruthy();
    expect(screen.getByLabelText("Retention days")).toBeTruthy();
    expect(screen.getByText(/^Not configured\./)).toBeTruthy();
    for (const name of ["Save governance", "Save custom role", "Create"]) expect(screen.queryByRole("button", { name })).toBeNull();
    expect(screen.queryByLabelText("Service account name")).toBeNull();
  });

  it("saves the audit export it fetched with the session as a CSV file", async () => {
    const view = setUp();
    fireEvent.click(await screen.findByRole("button", { name: "Export audit CSV" }));
    await waitFor(() => expect(view.saveFile).toHaveBeenCalledTimes(1));
    const [blob, name] = view.saveFile.mock.calls[0]!;
    expect([await blob.text(), blob.type]).toEqual(["time,actor\r\n", "text/csv"]);
    expect(name).toMatch(/^audit-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(view.api.callsTo("GET", "/enterprise/audit")[0]?.query.toString()).toBe("format=csv&days=30");
  });

  it("reports an export that failed and saves nothing", async () => {
    const view = setUp(["*"], {
      audit: () => {
        throw new ApiError(403, { error: "forbidden" });
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: "Export audit CSV" }));
    await waitFor(() => expect(view.dialogs.alert).toHaveBeenCalledWith("Export audit CSV failed: forbidden"));
    expect(view.saveFile).not.toHaveBeenCalled();
  });
});
