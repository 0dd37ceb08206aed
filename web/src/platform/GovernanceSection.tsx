import type { ReactNode } from "react";
import { LabeledField } from "../automation/index.ts";
import { Button, failureText } from "../ui/index.ts";
import { useClientDeps, useSave, useServerDraft } from "../state/index.ts";
import { AccessBox } from "./AccessBox.tsx";
import { governanceBody, governanceForm, type EnterpriseOverview, type GovernanceForm } from "./enterprise.ts";
import type { PlatformDialogs } from "./platformDialogs.ts";

export interface GovernanceSectionProps {
  workspace: EnterpriseOverview["workspace"];
  /** Whether the viewer may save the governance. */
  manages: boolean;
  dialogs: PlatformDialogs;
  refetch: () => Promise<void>;
  /** Drawn beside the save button. */
  children?: ReactNode;
}

/** The retention and the data residency of the workspace, saved by a manager. */
export function GovernanceSection({ workspace, manages, dialogs, refetch, children }: GovernanceSectionProps) {
  const { api } = useClientDeps();
  const save = useSave({
    mutationFn: (form: GovernanceForm) => api.put("/enterprise/governance", governanceBody(form)),
    onSuccess: refetch,
    onError: (error) => dialogs.alert(failureText("Save governance", error)),
  });
  // The form follows each new copy of the workspace until it is edited.
  const governance = useServerDraft(governanceForm(workspace), save);
  const edit = (fields: Partial<GovernanceForm>) => governance.edit((current) => ({ ...current, ...fields }));
  return (
    <AccessBox title="Governance">
      <div className="access-form">
        <LabeledField label="Retention days">
          <input
            className="input"
            type="number"
            min={1}
            aria-label="Retention days"
            placeholder="No limit"
            value={governance.value.retentionDays}
            onChange={(event) => edit({ retentionDays: event.target.value })}
          />
        </LabeledField>
        <LabeledField label="Data residency label">
          <input
            className="input"
            aria-label="Data residency"
            value={governance.value.dataResidency}
            onChange={(event) => edit({ dataResidency: event.target.value })}
          />
        </LabeledField>
      </div>
      <div className="access-actions">
        {manages && (
          <Button disabled={save.busy} onClick={() => void governance.submit()}>
            Save governance
          </Button>
        )}
        {children}
      </div>
    </AccessBox>
  );
}
