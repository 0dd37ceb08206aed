import { Plus } from "lucide-react";
import { useState } from "react";
import { useIsSpectator, type Me } from "../state/index.ts";
import { NewWorkspaceDialog } from "./NewWorkspaceDialog.tsx";
import { workspaceChipTitle, workspaceInitial } from "./workspaceChip.ts";
import { useSwitchWorkspace } from "./workspaceCalls.ts";
import "./sidebar.css";

export interface WorkspaceRailProps {
  me: Me;
}

/** One chip per workspace of the user, and the button that creates another. */
export function WorkspaceRail({ me }: WorkspaceRailProps) {
  const spectating = useIsSpectator();
  const switchWorkspace = useSwitchWorkspace(me.workspaceId);
  const [creating, setCreating] = useState(false);

  return (
    <nav className="rail" aria-label="Workspaces">
      {me.workspaces.map((workspace) => {
        const active = workspace.id === me.workspaceId;
        const title = workspaceChipTitle(workspace, me);
        return (
          <button
            key={workspace.id}
            type="button"
            className={active ? "ws-chip active" : "ws-chip"}
            title={title}
            aria-label={title}
            aria-current={active ? "true" : undefined}
            onClick={() => void switchWorkspace(workspace.id)}
          >
            {workspaceInitial(workspace.name)}
          </button>
        );
      })}
      {!spectating && (
        <button type="button" className="ws-alt" title="Create a new workspace" onClick={() => setCreating(true)}>
          <Plus size={18} aria-hidden="true" />
        </button>
      )}
      {creating && <NewWorkspaceDialog onClose={() => setCreating(false)} />}
    </nav>
  );
}
