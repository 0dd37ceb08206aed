import { AppWindow, Brain, GitPullRequest, Layers } from "lucide-react";
import { useState, type ReactNode } from "react";
import { AppsSection } from "./AppsSection.tsx";
import { DecisionsSection } from "./DecisionsSection.tsx";
import { PrRoomsSection } from "./PrRoomsSection.tsx";

type PlatformTab = "memory" | "apps" | "git";

const TABS: readonly { id: PlatformTab; label: string; icon: ReactNode }[] = [
  { id: "memory", label: "Decisions", icon: <Brain size={14} aria-hidden="true" /> },
  { id: "apps", label: "Apps", icon: <AppWindow size={14} aria-hidden="true" /> },
  { id: "git", label: "PR rooms", icon: <GitPullRequest size={14} aria-hidden="true" /> },
];

/** The route "/platform": the workspace's platform features, one tab each. */
export function PlatformPage() {
  const [tab, setTab] = useState<PlatformTab>("memory");
  return (
    <div className="workspace automation-page platform-page">
      <header className="chan-head">
        <div className="ch-title">
          <Layers size={16} aria-hidden="true" />
          <h1>Platform</h1>
        </div>
        <div className="platform-tabs" role="group" aria-label="Platform sections">
          {TABS.map((entry) => (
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
      <div className="auto-body">
        {tab === "memory" && <DecisionsSection />}
        {tab === "apps" && <AppsSection />}
        {tab === "git" && <PrRoomsSection />}
      </div>
    </div>
  );
}
