import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { me } from "../state/testing/fixtures.ts";
import { sessionQueries } from "../state/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { AddAgentDialog } from "./AddAgentDialog.tsx";
import { AddReportAgentDialog } from "./AddReportAgentDialog.tsx";

const CHANNELS = [
  { id: "c_general", name: "general" },
  { id: "c_design", name: "design" },
];
const writeText = vi.fn((_text: string) => Promise.resolve());

beforeEach(() => {
  writeText.mockClear();
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
});
afterEach(cleanup);

function renderDialog(setup: (f: ReturnType<typeof stateFixture>) => void = () => {}) {
  const f = stateFixture();
  f.client.setQueryData(sessionQueries.me().queryKey, me());
  setup(f);
  const onCreated = vi.fn();
  const onClose = vi.fn();
  const Wrapper = f.wrapper;
  render(
    <Wrapper>
      <AddAgentDialog channels={CHANNELS} onClose={onClose} onCreated={onCreated} />
    </Wrapper>,
  );
  return { ...f, onCreated, onClose };
}

const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe("AddAgentDialog: install", () => {
  it("installs with the edited values and the chosen channels, then offers the agent page", async () => {
    const f = renderDialog((fixture) => fixture.api.handle("POST", "/agents/install-hermes", () => ({ id: "ag_9", handle: "ceo" })));
    fireEvent.click(screen.getByRole("button", { name: /Install a new agent/ }));
    const install = screen.getByRole<HTMLButtonElement>("button", { name: "Install & run" });
    expect(install.disabled).toBe(true);
    type("API key", "sk-ant-x");
    fireEvent.change(screen.getByLabelText("Inference provider"), { target: { value: "openai-codex" } });
    expect(screen.getByLabelText<HTMLInputElement>("Model").value).toBe("gpt-4o");
    fireEvent.click(screen.getByRole("button", { name: "#design" }));
    fireEvent.click(install);
    expect(await screen.findByText("@ceo is installed")).toBeTruthy();
    expect(f.api.callsTo("POST", "/agents/install-hermes")[0]?.body).toMatchObject({
      provider: "openai-codex",
      apiKey: "sk-ant-x",
      model: "gpt-4o",
      heartbeatIntervalSec: 180,
      channelIds: ["c_design"],
      apiKeyLabel: "CEO (openai-codex)",
    });
    fireEvent.click(screen.getByRole("button", { name: "Open agent page" }));
    expect(f.onCreated).toHaveBeenCalledWith("ag_9");
  });

  it("OpenClaw hides Nous; a failure shows its sentence and keeps the form", async () => {
    renderDialog((fixture) =>
      fixture.api.handle("POST", "/agents/install-openclaw", () => Promise.reject(new ApiError(409, { error: "handle_in_use" }))),
    );
    fireEvent.click(screen.getByRole("button", { name: /Install a new agent/ }));
    fireEvent.click(screen.getByRole("button", { name: /^OpenClaw/ }));
    expect(screen.queryByRole("option", { name: "Nous (hosted Hermes)" })).toBeNull();
    type("Handle", "My.Agent!");
    expect(screen.getByLabelText<HTMLInputElement>("Handle").value).toBe("my.agent");
    type("API key", "sk-ant-x");
    fireEvent.click(screen.getByRole("button", { name: "Install & run" }));
    expect((await screen.findByRole("alert")).textContent).toBe("That handle is taken. Pick another.");
    expect(screen.getByLabelText<HTMLInputElement>("API key").value).toBe("sk-ant-x");
  });
});

describe("AddAgentDialog: attach", () => {
  it("provisions a Hermes agent and copies the commands with its token", async () => {
    const f = renderDialog((fixture) =>
      fixture.api.handle("POST", "/agents", () => ({ id: "ag_7", handle: "ceo", botToken: "bot$tok en" })),
    );
    fireEvent.click(screen.getByRole("button", { name: /Attach an existing agent/ }));
    fireEvent.click(screen.getByRole("button", { name: /Hermes/ }));
    expect(screen.getByText("Configure Hermes agent")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Provision" }));
    expect(await screen.findByText("@ceo provisioned")).toBeTruthy();
    expect(f.api.callsTo("POST", "/agents")[0]?.body).toMatchObject({ kind: "hermes", adapter: "socket", heartbeatIntervalSec: 60 });
    fireEvent.click(screen.getByRole("button", { name: "Copy Start the agent runtime" }));
    await waitFor(() => expect(writeText).toHaveBeenCalledTimes(1));
    expect(writeText.mock.calls[0]?.[0]).toBe(
      `# On the host where Hermes runs:\nhermes gateway setup --platform quenderlyn --token 'bot$tok en' --wss-url ws://localhost:3000/agent-socket`,
    );
    // The token lives only in this panel: nothing of it in the cache.
    expect(
      JSON.stringify(
        f.client
          .getQueryCache()
          .getAll()
          .map((query) => query.state.data),
      ),
    ).not.toContain("bot$tok");
  });

  it("custom over webhook with no URL sends no callbackUrl and still shows the register command", async () => {
    const f = renderDialog((fixture) => fixture.api.handle("POST", "/agents", () => ({ id: "ag_8", handle: "ceo", botToken: "tok" })));
    fireEvent.click(screen.getByRole("button", { name: /Attach an existing agent/ }));
    fireEvent.click(screen.getByRole("button", { name: /Custom/ }));
    expect(screen.getByText("Configure custom agent")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Webhook (push)" }));
    fireEvent.click(screen.getByRole("button", { name: "Provision" }));
    expect(await screen.findByText("Register the webhook")).toBeTruthy();
    expect(f.api.callsTo("POST", "/agents")[0]?.body).not.toHaveProperty("callbackUrl");
  });

  it.each([
    { name: "without its handle shows the handle sent, with the token", reply: { id: "ag_9", botToken: "tok" }, shown: "@ceo provisioned" },
    { name: "without the token is a failure", reply: { id: "ag_9", handle: "ceo" }, shown: "malformed_reply" },
    { name: "without the agent's id is a failure", reply: { handle: "ceo", botToken: "tok" }, shown: "malformed_reply" },
  ])("an attach reply $name", async ({ reply, shown }) => {
    renderDialog((fixture) => fixture.api.handle("POST", "/agents", () => reply));
    fireEvent.click(screen.getByRole("button", { name: /Attach an existing agent/ }));
    fireEvent.click(screen.getByRole("button", { name: /Custom/ }));
    fireEvent.click(screen.getByRole("button", { name: "Provision" }));
    expect(await screen.findByText(shown)).toBeTruthy();
    expect(document.body.textContent).not.toContain("undefined");
  });

  it("shows an attach failure as the server's code", async () => {
    renderDialog((fixture) => fixture.api.handle("POST", "/agents", () => Promise.reject(new ApiError(409, { error: "handle_in_use" }))));
    fireEvent.click(screen.getByRole("button", { name: /Attach an existing agent/ }));
    fireEvent.click(screen.getByRole("button", { name: /OpenClaw/ }));
    fireEvent.click(screen.getByRole("button", { name: "Provision" }));
    expect((await screen.findByRole("alert")).textContent).toBe("handle_in_use");
  });
});

describe("AddReportAgentDialog", () => {
  it("keeps Install + link disabled with a nine-character key, then sends the org variant", async () => {
    const f = stateFixture();
    f.api.handle("POST", "/agents/install-hermes", () => ({ id: "ag_3", handle: "scout" }));
    const onClose = vi.fn();
    const Wrapper = f.wrapper;
    render(
      <Wrapper>
        <AddReportAgentDialog manager={{ memberId: "m_ada", name: "Ada" }} onClose={onClose} />
      </Wrapper>,
    );
    expect(screen.getByText("Add agent reporting to Ada")).toBeTruthy();
    type("Name", "Scout");
    type("Handle", "scout");
    type("Unified key", "123456789");
    const submit = screen.getByRole<HTMLButtonElement>("button", { name: "Install + link" });
    expect(submit.disabled).toBe(true);
    type("Unified key", "1234567890");
    fireEvent.click(submit);
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const body = f.api.callsTo("POST", "/agents/install-hermes")[0]?.body;
    expect(body).toMatchObject({
      reportsTo: "m_ada",
      heartbeatIntervalSec: 180,
      provider: "custom:freeapi",
      apiBaseUrl: "http://127.0.0.1:3200/v1",
    });
    for (const key of ["brief", "model", "channelIds"]) expect(body).not.toHaveProperty(key);
  });
});
