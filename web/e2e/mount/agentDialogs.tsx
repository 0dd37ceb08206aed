// Mounts the agent dialogs on their own for the browser tests, until a screen that opens them
// exists. Loaded only through the development server (startSourceServer).
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { createRoot } from "react-dom/client";
import { AddAgentDialog, AddReportAgentDialog } from "../../src/agents/index.ts";
import "../../src/styles/index.css";

type Mounted = "add" | "report";

export function mount(which: Mounted, channels: { id: string; name: string }[]): void {
  const host = document.createElement("div");
  document.body.append(host);
  const client = new QueryClient();
  const created: string[] = [];
  (window as unknown as { __agentDialog: { created: string[]; closed: boolean } }).__agentDialog = { created, closed: false };
  const close = () => {
    (window as unknown as { __agentDialog: { closed: boolean } }).__agentDialog.closed = true;
    root.unmount();
  };
  const root = createRoot(host);
  root.render(
    <QueryClientProvider client={client}>
      {which === "add" ? (
        <AddAgentDialog channels={channels} onClose={close} onCreated={(id) => created.push(id)} />
      ) : (
        <AddReportAgentDialog manager={{ memberId: "m_ada", name: "Ada Lovelace" }} onClose={close} />
      )}
    </QueryClientProvider>,
  );
}
