import { uiStore } from "../state/index.ts";
import { Avatar } from "../ui/index.ts";
import { cardAgentAvatarStatus } from "./memberSearch.ts";
import type { OrgNodeRecord } from "./orgTree.ts";
import "./orgChart.css";

/** One member of the chart; opens the profile panel. */
export function OrgCard({ node }: { node: OrgNodeRecord }) {
  const agent = node.kind === "agent";
  return (
    <button
      type="button"
      className="org-card"
      title="Open profile"
      data-testid="org-card"
      onClick={() => uiStore.getState().openDetails(node.memberId)}
    >
      <Avatar name={node.name} agent={agent} size="md" status={agent ? cardAgentAvatarStatus(node.status) : null} />
      <span className="org-card-text">
        <span className="org-card-name">{node.name}</span>
        <span className="org-card-handle">@{node.handle}</span>
        {node.title && <span className="org-card-title">{node.title}</span>}
      </span>
    </button>
  );
}
