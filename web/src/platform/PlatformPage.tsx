import { Activity, AppWindow, Boxes, Brain, Columns3, GitPullRequest, Layers, ShieldCheck } from "lucide-react";
import { useState, type ReactNode } from "react";
import { AppsSection } from "./AppsSection.tsx";
import { BlueprintsSection } from "./BlueprintsSection.tsx";
import { BoardStagesSection } from "./BoardStagesSection.tsx";
import { DecisionsSection } from "./DecisionsSection.tsx";
import { EnterpriseSection } from "./EnterpriseSection.tsx";
import { PrRoomsSection } from "./PrRoomsSection.tsx";
import { RunControlSection } from "./RunControlSection.tsx";
import "./platform.css";

type PlatformTab = "memory" | "apps" | "git" | "stages" | "blueprints" | "runs" | "access";

const GLYPH = { size: 14, "aria-hidden": true } as const;

const platformTabs: readonly { id: PlatformTab; label: string; icon: ReactNode }[] = [
  { id: "memory", label: "Decisions", icon: <Brain {...GLYPH} /> },
  { id: "apps", label: "Apps", icon: <AppWindow {...GLYPH} /> },
  { id: "git", label: "PR rooms", icon: <GitPullRequest {...GLYPH} /> },
  { id: "stages", label: "Board stages", icon: <Columns3 {...GLYPH} /> },
  { id: "blueprints", label: "Blueprints", icon: <Boxes {...GLYPH} /> },
  { id: "runs", label: "Run control", icon: <Activity {...GLYPH} /> },
  { id: "access", label: "Access", icon: <ShieldCheck {...GLYPH} /> },
];

const SECTIONS: Record<PlatformTab, () => ReactNode> = {
  memory: () => <DecisionsSection />,
  apps: () => <AppsSection />,
  git: () => <PrRoomsSection />,
  stages: () => <BoardStagesSection />,
  blueprints: () => <BlueprintsSection />,
  runs: () => <RunControlSection />,
  access: () => <EnterpriseSection />,
};

/** The route "/platform": the workspace's platform features, one tab each. */
export function PlatformPage() {
  const [tab, setTab] = useState<PlatformTab>("memory");
  return (
    <div className="workspace screen-page automation-page platform-page">
      <header className="chan-head">
        <div className="ch-title">
          <Layers size={16} aria-hidden="true" />
          <h1>Platform</h1>
        </div>
        <div className="platform-tabs" role="group" aria-label="Platform sections">
          {platformTabs.map((entry) => (
            <button
              key={entry.id}
              type="button"
              className={entry.id === tab ? "platform-tab active" : "platform-tab"}
              aria-pressed={entry.id === tab}
              onClick={() => setTab(entry.id)}
            >
              {entry.icon}
              {entry.label}
            </button>
          ))}
        </div>
      </header>
      <div className="auto-body">{SECTIONS[tab]()}</div>
    </div>
  );
}
