import { useQueryClient } from "@tanstack/react-query";
import { RotateCw, Trash2, UserMinus } from "lucide-react";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { memberQueries, useClientDeps, useInvites, useMe, useMembers, useNow, useSave, useWorkspaceMembers } from "../state/index.ts";
import { Button, saveErrorCode, settingsErrorText } from "../ui/index.ts";
import "./settings.css";

interface WorkspaceMember {
  userId: string;
  role: string;
}

interface Invite {
  id: string;
  email: string;
  createdAt: string;
  expiresAt: string;
}

// An invite's expiry shows within a minute of the moment.
const EXPIRY_STEP_MS = 60_000;
const RESEND_WITHOUT_LINK = "The mail could not be sent, and no invite link came back. Try again.";

function dateText(iso: string): string {
  return new Date(iso).toLocaleDateString();
}

/** Admins: roles, removals and the pending invitations of the workspace. */
export function MembersAndInvitesSection({ workspaceId }: { workspaceId: string }) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const { data: me } = useMe();
  const { data: people } = useMembers();
  const { data: roster } = useWorkspaceMembers(workspaceId);
  const { data: inviteReply } = useInvites();
  const [notice, setNotice] = useState<string | null>(null);
  // One change per row at a time; the section shows the last one's failure.
  const rowSave = useSave({
    mutationFn: ({ call }: { rowId: string; call: () => Promise<void> }) => call(),
    itemOf: ({ rowId }) => rowId,
    onMutate: () => setNotice(null),
  });
  const members = (roster?.["members"] ?? []) as WorkspaceMember[];
  const invites = (inviteReply?.["invites"] ?? []) as Invite[];

  const person = (userId: string) => people?.humans.find((human) => human["id"] === userId);

  const withRow = (rowId: string, call: () => Promise<void>) => rowSave.run({ rowId, call });

  const refreshMembers = () => client.invalidateQueries({ queryKey: memberQueries.workspace(workspaceId).queryKey });
  const refreshInvites = () => client.invalidateQueries({ queryKey: memberQueries.invites().queryKey });

  const changeRole = (userId: string, role: string) =>
    withRow(userId, async () => {
      await api.patch(apiPath`/workspaces/${workspaceId}/members/${userId}`, { role });
      await refreshMembers();
    });

  const remove = (userId: string, name: string | undefined) => {
    if (!window.confirm(`Remove ${name ?? "this member"} from the workspace? They lose all access here.`)) return;
    void withRow(userId, async () => {
      await api.del(apiPath`/workspaces/${workspaceId}/members/${userId}`);
      await refreshMembers();
    });
  };

  const revoke = (invite: Invite) => {
    if (!window.confirm("Revoke this invite? The link will stop working.")) return;
    void withRow(invite.id, async () => {
      await api.del(apiPath`/auth/invites/${invite.id}`);
      await refreshInvites();
    });
  };

  const resend = (invite: Invite) =>
    withRow(invite.id, async () => {
      const reply = await api.post<{ emailSent?: boolean; inviteUrl?: string }>(apiPath`/auth/invites/${invite.id}/resend`);
      await refreshInvites();
      if (reply.emailSent === true) {
        setNotice(`Sent the invite to ${invite.email} again.`);
        return;
      }
      const url = typeof reply.inviteUrl === "string" ? reply.inviteUrl : "";
      // A failure of its own: the sentence stands as its code.
      if (url === "") throw new Error(RESEND_WITHOUT_LINK);
      try {
        await navigator.clipboard.writeText(url);
        setNotice("The mail could not be sent — the invite link was copied instead.");
      } catch {
        setNotice(`The mail could not be sent. Share this link yourself: ${url}`);
      }
    });

  const now = useNow(EXPIRY_STEP_MS);
  return (
    <section className="settings-section" aria-labelledby="settings-members">
      <h2 id="settings-members">Members &amp; access</h2>
      <p className="settings-text">Manage who's in this workspace and their role. Admins can invite, promote, and remove.</p>
      {rowSave.error !== null && (
        <p className="settings-error" role="alert">
          {settingsErrorText(saveErrorCode(rowSave.error))}
        </p>
      )}
      {notice !== null && (
        <p className="settings-notice" role="status">
          {notice}
        </p>
      )}
      {members.length === 0 ? (
        <p className="muted">No members loaded.</p>
      ) : (
        <ul className="settings-rows">
          {members.map((member) => {
            const known = person(member.userId);
            const own = member.userId === me?.user.id;
            const busy = rowSave.busyWith(member.userId);
            const name = known?.name ?? undefined;
            return (
              <li key={member.userId} className="settings-row" data-testid="workspace-member">
                <div className="settings-row-text">
                  <span>
                    {name ?? member.userId}
                    {own && " (you)"}
                  </span>
                  <span className="muted">
                    @{known?.handle ?? member.userId} · {member.role}
                  </span>
                </div>
                <select
                  className="qd-select"
                  title="Change role"
                  aria-label={`Role of ${name ?? member.userId}`}
                  value={member.role}
                  disabled={busy}
                  onChange={(event) => void changeRole(member.userId, event.target.value)}
                >
                  <option value="admin">admin</option>
                  <option value="member">member</option>
                </select>
                {!own && (
                  <Button
                    title="Remove from workspace"
                    aria-label={`Remove ${name ?? member.userId} from workspace`}
                    disabled={busy}
                    onClick={() => remove(member.userId, name)}
                  >
                    <UserMinus size={14} aria-hidden="true" />
                  </Button>
                )}
              </li>
            );
          })}
        </ul>
      )}
      <h3>Pending invites</h3>
      {invites.length === 0 ? (
        <p className="muted">No outstanding invites. Invite teammates from the Members page.</p>
      ) : (
        <ul className="settings-rows">
          {invites.map((invite) => {
            const busy = rowSave.busyWith(invite.id);
            const expired = new Date(invite.expiresAt).getTime() <= now;
            return (
              <li key={invite.id} className="settings-row" data-testid="pending-invite">
                <div className="settings-row-text">
                  <span>{invite.email}</span>
                  <span className="muted">
                    invited {dateText(invite.createdAt)} · {expired ? "expired" : `expires ${dateText(invite.expiresAt)}`}
                  </span>
                </div>
                <Button
                  title="Send the invite mail again"
                  aria-label={`Send the invite to ${invite.email} again`}
                  disabled={busy}
                  onClick={() => void resend(invite)}
                >
                  <RotateCw size={14} aria-hidden="true" />
                </Button>
                <Button
                  title="Revoke invite"
                  aria-label={`Revoke invite for ${invite.email}`}
                  disabled={busy}
                  onClick={() => revoke(invite)}
                >
                  <Trash2 size={14} aria-hidden="true" />
                </Button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
