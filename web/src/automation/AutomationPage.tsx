import { Zap } from "lucide-react";
import { useState } from "react";
import { SegmentedControl } from "../ui/index.ts";
import { ConnectorsSection } from "./ConnectorsSection.tsx";
import { ModelRoutingSection } from "./ModelRoutingSection.tsx";
import { WorkflowsSection } from "./WorkflowsSection.tsx";
import "./automation.css";

export type AutomationTab = "workflows" | "connectors" | "models";

const TABS: readonly { value: AutomationTab; label: string }[] = [
  { value: "workflows", label: "Workflows" },
  { value: "connectors", label: "Connectors" },
  { value: "models", label: "Models & usage" },
];

/** The route "/automation": durable workflows, connectors and model routing. */
export function AutomationPage() {
  const [tab, setTab] = useState<AutomationTab>("workflows");
  return (
    <div className="workspace screen-page automation-page">
      <header className="chan-head">
        <div className="ch-title">
          <Zap size={16} aria-hidden="true" />
          <h1>Automation</h1>
        </div>
        <div className="ch-right">
          <SegmentedControl options={TABS} value={tab} onChange={setTab} size="sm" aria-label="Automation sections" />
        </div>
      </header>
      <div className="auto-body">
        {tab === "workflows" && <WorkflowsSection />}
        {tab === "connectors" && <ConnectorsSection />}
        {tab === "models" && <ModelRoutingSection />}
      </div>
    </div>
  );
}
