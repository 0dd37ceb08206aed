// Reporting lines, people's titles and the invitations people sent from the members screen.

export interface SentInvite {
  id: string;
  // The digest the invitation page looks the token up by.
  digest: string;
  workspaceId: string;
  email: string;
  createdAt: number;
}

export class PeopleRecords {
  // Member id → the manager's member id; absent or null at the top.
  readonly reportsTo = new Map<string, string | null>();
  // Member id of a person → their job title.
  readonly titles = new Map<string, string>();
  readonly sentInvites = new Map<string, SentInvite>();
  readonly blocks: BlockRecord[] = [];
  readonly reports = new Map<string, ReportRecord>();

  managerOf(memberId: string): string | null {
    return this.reportsTo.get(memberId) ?? null;
  }

  // True when `candidate` is `memberId` or reports to it through any chain; cycles end the walk.
  isAtOrBelow(candidate: string, memberId: string): boolean {
    const visited = new Set<string>();
    let current: string | null = candidate;
    while (current !== null && !visited.has(current)) {
      if (current === memberId) return true;
      visited.add(current);
      current = this.managerOf(current);
    }
    return false;
  }
}

export interface BlockRecord {
  workspaceId: string;
  // The member who blocked and the one blocked.
  by: string;
  memberId: string;
  createdAt: number;
}

export interface ReportRecord {
  id: string;
  workspaceId: string;
  targetKind: "message" | "member";
  targetId: string;
  reason: string;
  note: string;
  reporterMemberId: string;
  targetName: string;
  snapshot: Record<string, unknown>;
  createdAt: number;
  resolution: string | null;
  resolvedAt: number | null;
}
