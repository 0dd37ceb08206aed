import { useState } from "react";
import { useClientDeps } from "../state/index.ts";
import { Button, CopyButton } from "../ui/index.ts";
import { AccessBox } from "./AccessBox.tsx";
import { accountLine, INITIAL_ACCOUNT_NAME, SERVICE_ACCOUNT_SCOPES, type EnterpriseOverview } from "./enterprise.ts";
import type { PlatformDialogs } from "./platformDialogs.ts";
import { useAccessAction } from "./useAccessAction.ts";

export interface ServiceAccountsSectionProps {
  accounts: EnterpriseOverview["serviceAccounts"];
  /** Whether the viewer may create accounts. */
  manages: boolean;
  dialogs: PlatformDialogs;
  refetch: () => Promise<void>;
}

const CREATE_ACCOUNT = "Create service account";

/** A credential shown once, right after it was issued; it lives only in this component's state. */
function OnceToken({ token }: { token: string }) {
  return (
    <div className="once-token" role="status">
      <span>Copy once:</span>
      <code>{token}</code>
      <CopyButton text={token}>Copy</CopyButton>
    </div>
  );
}

/** The workspace's service accounts, and for a manager the form that creates one. */
export function ServiceAccountsSection({ accounts, manages, dialogs, refetch }: ServiceAccountsSectionProps) {
  const { api } = useClientDeps();
  const [name, setName] = useState(INITIAL_ACCOUNT_NAME);
  // The new account's token: shown until the section is left, never stored or sent anywhere.
  const [issuedToken, setIssuedToken] = useState<string | null>(null);
  const { pending, attempt } = useAccessAction(dialogs);
  const create = () =>
    attempt(CREATE_ACCOUNT, async () => {
      const reply = await api.post<{ token: string }>("/enterprise/service-accounts", {
        name: name.trim(),
        scopes: SERVICE_ACCOUNT_SCOPES,
      });
      setIssuedToken(reply.token);
      await refetch();
    });
  return (
    <AccessBox title="Service accounts">
      <ul className="access-accounts">
        {accounts.map((account) => (
          <li key={account.id}>
            <strong>{account.name}</strong> <span className="muted">{accountLine(account)}</span>
          </li>
        ))}
      </ul>
      {manages && (
        <div className="access-form">
          <input
            className="input"
            aria-label="Service account name"
            placeholder="Service account name"
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
          <Button disabled={name.trim() === "" || pending.has(CREATE_ACCOUNT)} onClick={create}>
            Create
          </Button>
        </div>
      )}
      {issuedToken !== null && <OnceToken token={issuedToken} />}
    </AccessBox>
  );
}
