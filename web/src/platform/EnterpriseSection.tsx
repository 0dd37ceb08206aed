import { useQuery, useQueryClient } from "@tanstack/react-query";
import { EmptyState } from "../automation/index.ts";
import { useClientDeps, useIsSpectator } from "../state/index.ts";
import { AuditExport } from "./AuditExport.tsx";
import { hasFullAccess } from "./enterprise.ts";
import { GovernanceSection } from "./GovernanceSection.tsx";
import { PageHeader } from "./PageHeader.tsx";
import { browserDialogs, saveBlob, type PlatformDialogs } from "./platformDialogs.ts";
import { platformQueries } from "./platformQueries.ts";
import { RolesSection } from "./RolesSection.tsx";
import { ServiceAccountsSection } from "./ServiceAccountsSection.tsx";
import { SsoSection } from "./SsoSection.tsx";
import "./platform.css";

export interface EnterpriseSectionProps {
  dialogs?: PlatformDialogs;
  /** How the audit export is saved; a download of the data by default. */
  saveFile?: (blob: Blob, fileName: string) => void;
}

/** Roles, governance, service accounts, single sign-on and the audit export. */
export function EnterpriseSection({ dialogs = browserDialogs, saveFile = saveBlob }: EnterpriseSectionProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(platformQueries.enterprise(api.get));
  const overview = query.data;
  const refetch = () => client.invalidateQueries({ queryKey: platformQueries.enterprise().queryKey });

  const header = (
    <PageHeader
      title="Enterprise access and governance"
      description="Guests and channel boundaries, custom RBAC, OIDC SSO, scoped service identities, exportable audit events, retention, and an explicit data-residency policy—without exposing stored credentials."
    />
  );
  if (overview === undefined) {
    return (
      <section className="auto-section" aria-label="Access">
        {header}
        <EmptyState text={query.isError ? "Access settings are not available." : "Loading access…"} />
      </section>
    );
  }
  const manages = hasFullAccess(overview) && !spectator;
  const shared = { manages, dialogs, refetch };
  return (
    <section className="auto-section" aria-label="Access">
      {header}
      <div className="auto-grid">
        <RolesSection overview={overview} {...shared} />
        <GovernanceSection workspace={overview.workspace} {...shared}>
          <AuditExport dialogs={dialogs} saveFile={saveFile} />
        </GovernanceSection>
        <ServiceAccountsSection accounts={overview.serviceAccounts} {...shared} />
        <SsoSection sso={overview.sso} />
      </div>
    </section>
  );
}
