import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setShellBridge } from "../shell/index.ts";
import { FakeBridge } from "../shell/testing/fakeBridge.ts";
import { ManualClock } from "../state/testing/manualClock.ts";
import { renderScreen } from "../state/testing/renderScreen.ts";
import { automationQueries } from "./automationQueries.ts";
import { ConnectorsSection } from "./ConnectorsSection.tsx";
import { ModelRoutingSection } from "./ModelRoutingSection.tsx";

afterEach(() => {
  cleanup();
  setShellBridge(null);
});

const oauthConnector = {
  id: "conn_1",
  name: "CRM",
  kind: "http",
  baseUrl: "https://crm.example",
  authType: "oauth2",
  status: "unchecked",
  hasSecret: false,
  grants: [{ agentId: "ag_gone" }],
};

describe("the connectors tab", () => {
  it("does not send a token typed before the type was switched to none", async () => {
    const view = renderScreen(<ConnectorsSection />);
    view.api.handle("GET", "/connectors", () => ({ connectors: [] })).handle("GET", "/agents", () => ({ agents: [] }));
    view.api.handle("POST", "/connectors", () => ({}));
    view.mount();
    fireEvent.click(await screen.findByRole("button", { name: "Add connector" }));
    fireEvent.change(screen.getByLabelText("Authentication"), { target: { value: "bearer" } });
    fireEvent.change(screen.getByLabelText("Token (encrypted)"), { target: { value: "tok-123" } });
    fireEvent.change(screen.getByLabelText("Authentication"), { target: { value: "none" } });
    fireEvent.click(screen.getByRole("button", { name: "Save connector" }));
    await waitFor(() => expect(view.api.callsTo("POST", "/connectors")).toHaveLength(1));
    expect(view.api.callsTo("POST", "/connectors")[0]?.body).toEqual({
      name: "Local HTTP service",
      kind: "http",
      baseUrl: "http://localhost:3000/health",
      authType: "none",
    });
  });

  it.each([
    ["https://auth.example/authorize", ["https://auth.example/authorize"]],
    ["javascript:alert(1)", []],
    ["http://auth.example/authorize", []],
  ])("opens the authorisation address %s only when it is safe", async (authorizationUrl, opened) => {
    const navigate = vi.fn<(address: string) => void>();
    const view = renderScreen(<ConnectorsSection navigate={navigate} />);
    view.api
      .handle("GET", "/connectors", () => ({ connectors: [oauthConnector] }))
      .handle("GET", "/agents", () => ({ agents: [{ id: "ag_scout", handle: "scout" }] }))
      .handle("POST", "/connectors/conn_1/oauth/start", () => ({ authorizationUrl }));
    view.mount();
    expect(await screen.findByText("Granted to: @ag_gone")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Connect OAuth" }));
    await waitFor(() => expect(view.api.callsTo("POST", "/connectors/conn_1/oauth/start")).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(navigate.mock.calls.map(([address]) => address)).toEqual(opened);
  });
  it("shows a connector whose reply leaves out its kind and type", async () => {
    const { kind: _kind, authType: _authType, ...partial } = oauthConnector;
    const view = renderScreen(<ConnectorsSection />);
    view.api
      .handle("GET", "/connectors", () => ({ connectors: [partial, "not a connector"] }))
      .handle("GET", "/agents", () => ({ agents: [] }));
    view.mount();
    const card = await screen.findByTestId("connector-card");
    expect(card.querySelector(".conn-meta")?.textContent).toBe("no credential · checked never");
    expect(screen.getAllByTestId("connector-card")).toHaveLength(1);
  });
});

describe("a connector's last check", () => {
  it("ages while the page stays open, past the minute", async () => {
    const start = Date.parse("2026-03-01T10:00:00Z");
    const time = new ManualClock(start);
    const view = renderScreen(<ConnectorsSection />, { clock: time.clock });
    const checked = { ...oauthConnector, hasSecret: true, lastCheckedAt: new Date(start - 59_000).toISOString() };
    view.api.handle("GET", "/connectors", () => ({ connectors: [checked] })).handle("GET", "/agents", () => ({ agents: [] }));
    view.mount();
    const meta = async () => (await screen.findByTestId("connector-card")).querySelector(".conn-meta")?.textContent;
    expect(await meta()).toBe("HTTP · oauth2 · credential stored · checked 59s ago");
    time.advance(1000);
    expect(await meta()).toBe("HTTP · oauth2 · credential stored · checked 1m ago");
  });
});

describe("the connectors tab inside the desktop shell", () => {
  it("hands the authorisation address to the default browser without the window requesting it", async () => {
    const bridge = new FakeBridge({ open_external: () => null });
    setShellBridge(bridge);
    const view = renderScreen(<ConnectorsSection />);
    view.api
      .handle("GET", "/connectors", () => ({ connectors: [oauthConnector] }))
      .handle("GET", "/agents", () => ({ agents: [] }))
      .handle("POST", "/connectors/conn_1/oauth/start", () => ({ authorizationUrl: "https://auth.example/authorize?state=s1" }));
    view.mount();
    fireEvent.click(await screen.findByRole("button", { name: "Connect OAuth" }));
    await waitFor(() => expect(bridge.argsOf("open_external")).toEqual([{ url: "https://auth.example/authorize?state=s1" }]));
  });
});

describe("the models tab", () => {
  it("shows the four default tiers without routes and saves one once both names are filled", async () => {
    const view = renderScreen(<ModelRoutingSection />);
    view.api.handle("GET", "/model-routing", () => ({ routes: [], usage: [] })).handle("PUT", "/model-routing/frontier", () => ({}));
    view.mount();
    expect(await screen.findByText("Usage will appear after the next agent run.")).toBeTruthy();
    expect(screen.getAllByText("routing tier").map((node) => node.previousSibling?.textContent)).toEqual([
      "Economy",
      "Balanced",
      "Frontier",
      "Advisor",
    ]);
    const save = () => screen.getByTestId("route-frontier").querySelector("button") as HTMLButtonElement;
    await waitFor(() => expect(save()).toBeTruthy());
    expect(save().disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("frontier provider"), { target: { value: "openai" } });
    expect(save().disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("frontier model"), { target: { value: "o3" } });
    fireEvent.change(screen.getByLabelText("frontier Input $/M"), { target: { value: "" } });
    fireEvent.click(save());
    await waitFor(() => expect(view.api.callsTo("PUT", "/model-routing/frontier")).toHaveLength(1));
    expect(view.api.callsTo("PUT", "/model-routing/frontier")[0]?.body).toEqual({
      provider: "openai",
      model: "o3",
      inputCostPerMtok: 0,
      outputCostPerMtok: 0,
      cachedInputCostPerMtok: 0,
      enabled: true,
    });
  });

  it("keeps a tier's typed fields when the routes come again, while an untouched tier follows them", async () => {
    const view = renderScreen(<ModelRoutingSection />);
    let routes = [
      {
        tier: "economy",
        provider: "openai",
        model: "mini",
        inputCostPerMtok: 1,
        outputCostPerMtok: 2,
        cachedInputCostPerMtok: 0,
        enabled: true,
      },
      {
        tier: "frontier",
        provider: "openai",
        model: "o3",
        inputCostPerMtok: 5,
        outputCostPerMtok: 9,
        cachedInputCostPerMtok: 0,
        enabled: true,
      },
    ];
    view.api.handle("GET", "/model-routing", () => ({ routes, usage: [] }));
    view.mount();
    const model = (tier: string) => screen.getByLabelText<HTMLInputElement>(`${tier} model`);
    await waitFor(() => expect(model("frontier").value).toBe("o3"));
    fireEvent.change(model("frontier"), { target: { value: "o4" } });
    routes = routes.map((route) => ({ ...route, model: `${route.model}-2` }));
    await act(() => view.client.invalidateQueries({ queryKey: automationQueries.models().queryKey }));
    await waitFor(() => expect(model("economy").value).toBe("mini-2"));
    expect(model("frontier").value).toBe("o4");
  });
});
