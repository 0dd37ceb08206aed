import { Plus } from "lucide-react";
import { OrgCard } from "./OrgCard.tsx";
import type { OrgNodeRecord } from "./orgTree.ts";
import "./orgChart.css";

export interface OrgNodeProps {
  node: OrgNodeRecord;
  byParent: ReadonlyMap<string, readonly OrgNodeRecord[]>;
  onAddReport: (node: OrgNodeRecord) => void;
  /** Members already drawn on this branch; a cycle in the data stops here instead of looping. */
  ancestors?: ReadonlySet<string>;
}

/** A member's card, a spine, and its reports followed by an "Add report" card. */
export function OrgNode({ node, byParent, onAddReport, ancestors = new Set() }: OrgNodeProps) {
  const seen = new Set(ancestors).add(node.memberId);
  const children = (byParent.get(node.memberId) ?? []).filter((child) => !seen.has(child.memberId));
  return (
    <div className="org-node">
      <OrgCard node={node} />
      <div className="org-spine" aria-hidden="true" />
      <div className="org-children">
        {children.map((child) => (
          <OrgNode key={child.memberId} node={child} byParent={byParent} onAddReport={onAddReport} ancestors={seen} />
        ))}
        <button type="button" className="org-add-report" title={`Add agent reporting to ${node.name}`} onClick={() => onAddReport(node)}>
          <Plus size={14} aria-hidden="true" />
          <span>Add report</span>
        </button>
      </div>
    </div>
  );
}
