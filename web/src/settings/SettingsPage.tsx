import { useModerationAvailable } from "../moderation/index.ts";
import { useMe } from "../state/index.ts";
import { UsageStatsToggle } from "../telemetry/index.ts";
import { ButtonLink } from "../ui/index.ts";
import { AccountSection } from "./AccountSection.tsx";
import { BlockedPeopleSection } from "./BlockedPeopleSection.tsx";
import { MembersAndInvitesSection } from "./MembersAndInvitesSection.tsx";
import { ThemePicker } from "./ThemePicker.tsx";
import { WorkspaceBudgetSection } from "./WorkspaceBudgetSection.tsx";
import { WorkspaceMissionSection } from "./WorkspaceMissionSection.tsx";
import "./settings.css";

/** The person's own settings and, for admins, the workspace's. */
export function SettingsPage() {
  const { data: me } = useMe();
  const moderation = useModerationAvailable();
  const workspace = me?.workspaces.find((entry) => entry.id === me.workspaceId);
  const isAdmin = workspace?.role === "admin";
  return (
    <div className="settings-page">
      <header className="settings-head">
        <h1 className="page-title">Settings</h1>
        <p className="muted">Profile, workspace, and notification preferences.</p>
      </header>
      {me?.user && <AccountSection user={me.user} />}
      {workspace !== undefined && <WorkspaceMissionSection key={workspace.id} workspace={workspace} isAdmin={isAdmin} />}
      {workspace !== undefined && (
        <WorkspaceBudgetSection key={workspace.id} workspaceId={workspace.id} currentUsd={workspace.budgetUsdMonth} isAdmin={isAdmin} />
      )}
      {workspace !== undefined && isAdmin && <MembersAndInvitesSection workspaceId={workspace.id} />}
      {moderation && <BlockedPeopleSection />}
      {isAdmin && moderation && (
        <section className="settings-section" aria-labelledby="settings-reports">
          <h2 id="settings-reports">Reports</h2>
          <p className="settings-text">What people in this team reported — messages and profiles.</p>
          <ButtonLink to="/reports" size="normal">
            Review reports
          </ButtonLink>
        </section>
      )}
      <section className="settings-section" aria-labelledby="settings-notifications">
        <h2 id="settings-notifications">Notifications</h2>
        <p className="settings-text">
          In-app notifications are live — see the bell in the top bar. Browser push and email digests are still to come.
        </p>
      </section>
      <section className="settings-section" aria-labelledby="settings-theme">
        <h2 id="settings-theme">Theme</h2>
        <p className="settings-text">Choose your appearance. Defaults to your system setting.</p>
        <ThemePicker />
      </section>
      <section className="settings-section" aria-labelledby="settings-usage">
        <h2 id="settings-usage">Usage statistics</h2>
        <UsageStatsToggle />
      </section>
    </div>
  );
}
