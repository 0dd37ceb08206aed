// A record of the decision memory; a corrected one stays, with a status other than "active".
export interface DecisionRecord {
  id: string;
  workspaceId: string;
  kind: string;
  title: string;
  decision: string;
  rationale: string;
  alternativesJson: string[];
  provenanceJson: Record<string, unknown>;
  source: string;
  status: string;
  supersedes?: string;
}
