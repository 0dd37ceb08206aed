import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState, type ReactNode } from "react";
import { EmptyState, LabeledField } from "../automation/index.ts";
import { CopyButton, failureText } from "../ui/index.ts";
import { useActionIgnoringFailure, useClientDeps, useEditDraft, useIsSpectator, useSave } from "../state/index.ts";
import {
  accountLine,
  AUDIT_EXPORT_PATH,
  auditFileName,
  governanceBody,
  governanceForm,
  hasFullAccess,
  INITIAL_ACCOUNT_NAME,
  INITIAL_GOVERNANCE,
  INITIAL_ROLE_FORM,
  roleBody,
  roleLines,
  SERVICE_ACCOUNT_SCOPES,
  SSO_MISSING_TEXT,
  ssoLine,
  type GovernanceForm,
  type RoleForm,
} from "./enterprise.ts";
import { PageHeader } from "./PageHeader.tsx";
import { browserDialogs, saveBlob, type PlatformDialogs } from "./platformDialogs.ts";
import { platformQueries } from "./platformQueries.ts";
import "./platform.css";

function Box({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="auto-card access-box" aria-label={title}>
      <h3>{title}</h3>
      {children}
    </section>
  );
}

/** A credential shown once, right after it was issued; it lives only in this component's state. */
function OnceToken({ token }: { token: string }) {
  return (
    <div className="once-token" role="status">
      <span>Copy once:</span>
      <code>{token}</code>
      <CopyButton text={token} className="btn sm">
        Copy
      </CopyButton>
    </div>
  );
}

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
  const full = hasFullAccess(overview);
  const [role, setRole] = useState<RoleForm>(INITIAL_ROLE_FORM);
  const [accountName, setAccountName] = useState(INITIAL_ACCOUNT_NAME);
  // The new account's token: shown until the section is left, never stored or sent anywhere.
  const [issuedToken, setIssuedToken] = useState<string | null>(null);
  const { pending, run } = useActionIgnoringFailure();

  const refetch = () => client.invalidateQueries({ queryKey: platformQueries.enterprise().queryKey });
  const governanceSave = useSave({
    mutationFn: (form: GovernanceForm) => api.put("/enterprise/governance", governanceBody(form)),
    onSuccess: refetch,
    onError: (error) => dialogs.alert(failureText("Save governance", error)),
  });
  // The form follows each new copy of the workspace until it is edited.
  const workspace = overview?.workspace;
  const governance = useEditDraft(workspace ? governanceForm(workspace) : INITIAL_GOVERNANCE, governanceSave);
  const editGovernance = (fields: Partial<GovernanceForm>) => governance.edit((current) => ({ ...current, ...fields }));

  const attempt = (action: string, work: () => Promise<void>) =>
    void run(action, async () => {
      try {
        await work();
      } catch (error) {
        dialogs.alert(failureText(action, error));
      }
    });

  const saveRole = () =>
    attempt("Save custom role", async () => {
      await api.post("/enterprise/roles", roleBody(role));
      await refetch();
    });
  const createAccount = () =>
    attempt("Create service account", async () => {
      const reply = await api.post<{ token: string }>("/enterprise/service-accounts", {
        name: accountName.trim(),
        scopes: SERVICE_ACCOUNT_SCOPES,
      });
      setIssuedToken(reply.token);
      await refetch();
    });
  // Fetched with the session (a bearer token or the cookie), then saved from the page's own data.
  const exportAudit = () =>
    attempt("Export audit CSV", async () => {
      const csv = await api.getText(AUDIT_EXPORT_PATH);
      saveFile(new Blob([csv], { type: "text/csv" }), auditFileName(new Date()));
    });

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
  const editRole = (fields: Partial<RoleForm>) => setRole((current) => ({ ...current, ...fields }));
  return (
    <section className="auto-section" aria-label="Access">
      {header}
      <div className="auto-grid">
        <Box title="Roles">
          <p>You are {overview.access.role}.</p>
          <ul className="access-roles">
            {roleLines(overview).map((line) => (
              <li key={line.key}>
                <strong>{line.name}</strong> <code className="access-key">{line.key}</code>
                <span className="muted"> {line.permissions}</span>
              </li>
            ))}
          </ul>
          {full && !spectator && (
            <div className="access-form">
              <input className="input" aria-label="Role key" placeholder="Role key" value={role.key} onChange={(event) => editRole({ key: event.target.value })} />
              <input className="input" aria-label="Role name" placeholder="Role name" value={role.name} onChange={(event) => editRole({ name: event.target.value })} />
              <input
                className="input access-wide"
                aria-label="Role permissions"
                placeholder="Permissions, separated by commas"
                value={role.permissions}
                onChange={(event) => editRole({ permissions: event.target.value })}
              />
              <button type="button" className="btn sm" disabled={pending.has("Save custom role")} onClick={saveRole}>
                Save custom role
              </button>
            </div>
          )}
        </Box>
        <Box title="Governance">
          <div className="access-form">
            <LabeledField label="Retention days">
              <input
                className="input"
                type="number"
                min={1}
                aria-label="Retention days"
                placeholder="No limit"
                value={governance.value.retentionDays}
                onChange={(event) => editGovernance({ retentionDays: event.target.value })}
              />
            </LabeledField>
            <LabeledField label="Data residency label">
              <input
                className="input"
                aria-label="Data residency"
                value={governance.value.dataResidency}
                onChange={(event) => editGovernance({ dataResidency: event.target.value })}
              />
            </LabeledField>
          </div>
          <div className="access-actions">
            {full && !spectator && (
              <button type="button" className="btn sm" disabled={governanceSave.busy} onClick={() => void governance.submit()}>
                Save governance
              </button>
            )}
            <button type="button" className="link-button" disabled={pending.has("Export audit CSV")} onClick={exportAudit}>
              Export audit CSV
            </button>
          </div>
        </Box>
        <Box title="Service accounts">
          <ul className="access-accounts">
            {overview.serviceAccounts.map((account) => (
              <li key={account.id}>
                <strong>{account.name}</strong> <span className="muted">{accountLine(account)}</span>
              </li>
            ))}
          </ul>
          {full && !spectator && (
            <div className="access-form">
              <input
                className="input"
                aria-label="Service account name"
                placeholder="Service account name"
                value={accountName}
                onChange={(event) => setAccountName(event.target.value)}
              />
              <button
                type="button"
                className="btn sm"
                disabled={accountName.trim() === "" || pending.has("Create service account")}
                onClick={createAccount}
              >
                Create
              </button>
            </div>
          )}
          {issuedToken !== null && <OnceToken token={issuedToken} />}
        </Box>
        <Box title="OIDC SSO">
          {overview.sso === null ? (
            <p className="muted">{SSO_MISSING_TEXT}</p>
          ) : (
            <>
              <p>{overview.sso.issuer}</p>
              <p className="muted">{ssoLine(overview.sso)}</p>
            </>
          )}
        </Box>
      </div>
    </section>
  );
}
