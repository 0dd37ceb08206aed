import { useState } from "react";
import { useClientDeps } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import { AccessBox } from "./AccessBox.tsx";
import { INITIAL_ROLE_FORM, roleBody, roleLines, type EnterpriseOverview, type RoleForm } from "./enterprise.ts";
import type { PlatformDialogs } from "./platformDialogs.ts";
import { useAccessAction } from "./useAccessAction.ts";

export interface RolesSectionProps {
  overview: EnterpriseOverview;
  /** Whether the viewer may add roles. */
  manages: boolean;
  dialogs: PlatformDialogs;
  refetch: () => Promise<void>;
}

const SAVE_ROLE = "Save custom role";

/** The viewer's role, the workspace's roles, and for a manager the form of a custom role. */
export function RolesSection({ overview, manages, dialogs, refetch }: RolesSectionProps) {
  const { api } = useClientDeps();
  const [role, setRole] = useState<RoleForm>(INITIAL_ROLE_FORM);
  const { pending, attempt } = useAccessAction(dialogs);
  const editRole = (fields: Partial<RoleForm>) => setRole((current) => ({ ...current, ...fields }));
  const saveRole = () =>
    attempt(SAVE_ROLE, async () => {
      await api.post("/enterprise/roles", roleBody(role));
      await refetch();
    });
  return (
    <AccessBox title="Roles">
      <p>You are {overview.access.role}.</p>
      <ul className="access-roles">
        {roleLines(overview).map((line) => (
          <li key={line.key}>
            <strong>{line.name}</strong> <code className="access-key">{line.key}</code>
            <span className="muted"> {line.permissions}</span>
          </li>
        ))}
      </ul>
      {manages && (
        <div className="access-form">
          <input
            className="input"
            aria-label="Role key"
            placeholder="Role key"
            value={role.key}
            onChange={(event) => editRole({ key: event.target.value })}
          />
          <input
            className="input"
            aria-label="Role name"
            placeholder="Role name"
            value={role.name}
            onChange={(event) => editRole({ name: event.target.value })}
          />
          <input
            className="input access-wide"
            aria-label="Role permissions"
            placeholder="Permissions, separated by commas"
            value={role.permissions}
            onChange={(event) => editRole({ permissions: event.target.value })}
          />
          <Button disabled={pending.has(SAVE_ROLE)} onClick={saveRole}>
            Save custom role
          </Button>
        </div>
      )}
    </AccessBox>
  );
}
