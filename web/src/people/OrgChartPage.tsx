import { Network } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { AddReportAgentDialog } from "../agents/index.ts";
import { useAccountServiceMode } from "../state/index.ts";
import { errorText, LoadState } from "../ui/index.ts";
import { useOrg } from "./orgQuery.ts";
import { OrgCard } from "./OrgCard.tsx";
import { OrgNode } from "./OrgNode.tsx";
import { groupOrg, orgMetaLine, type OrgNodeRecord } from "./orgTree.ts";
import "./orgChart.css";
import "./people.css";

/** Who reports to whom, as a tree of cards; any card can get a new agent reporting to it. */
export function OrgChartPage() {
  const org = useOrg();
  const accountService = useAccountServiceMode();
  const navigate = useNavigate();
  const [reportFor, setReportFor] = useState<OrgNodeRecord | null>(null);
  const nodes = org.data?.nodes ?? [];
  const grouping = groupOrg(nodes);

  const addReport = (node: OrgNodeRecord) => {
    if (accountService) void navigate("/bots?invite=1");
    else setReportFor(node);
  };

  return (
    <div className="org-page">
      <header className="org-head">
        <h1 className="page-title">
          <Network size={18} aria-hidden="true" />
          Org chart
        </h1>
        {org.data !== undefined && <p className="org-meta">{orgMetaLine(grouping, nodes.length)}</p>}
      </header>
      <LoadState query={org} describe={errorText}>
        {nodes.length === 0 ? (
          <p className="muted">No members yet.</p>
        ) : (
          <div className="org-canvas">
            {grouping.roots.length === 0 && (
              <p className="org-no-root">
                No one's at the top yet. Open a member's profile and set their manager to "Top of tree" to anchor the tree.
              </p>
            )}
            {grouping.roots.length > 0 && (
              <div className="org-forest">
                {grouping.roots.map((root) => (
                  <OrgNode key={root.memberId} node={root} byParent={grouping.byParent} onAddReport={addReport} />
                ))}
              </div>
            )}
            {grouping.unreached.length > 0 && (
              <div className="org-grid" data-testid="org-unreached">
                {grouping.unreached.map((node) => (
                  <OrgCard key={node.memberId} node={node} />
                ))}
              </div>
            )}
          </div>
        )}
      </LoadState>
      {reportFor !== null && (
        <AddReportAgentDialog manager={{ memberId: reportFor.memberId, name: reportFor.name }} onClose={() => setReportFor(null)} />
      )}
    </div>
  );
}
