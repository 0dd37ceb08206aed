import { Pencil, X } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { textOf } from "../api/index.ts";
import { ReportDialog, useBlockedIds, useModerationAvailable, useSetBlocked } from "../moderation/index.ts";
import { scrubAgentText } from "../render/index.ts";
import {
  activeStatus,
  statusExpiryMoment,
  StatusLine,
  uiStore,
  useIsSpectator,
  useMe,
  useNowUntil,
  useUiStore,
  type MemberRecord,
} from "../state/index.ts";
import { Avatar, Button, memberCardStatus, usePaneResize } from "../ui/index.ts";
import { ManagerPicker } from "./ManagerPicker.tsx";
import { useOrg } from "./orgQuery.ts";
import "./profilePanel.css";

const setDetailsWidth = (px: number) => uiStore.getState().setDetailsWidth(px);
const closeDetails = () => uiStore.getState().closeDetails();

/** The member details pane: one member's details and the actions on them. */
export function ProfilePanel() {
  const memberId = useUiStore((state) => state.detailsMemberId);
  const member = useUiStore((state) => (memberId === null ? undefined : state.directory[memberId])) as MemberRecord | undefined;
  if (memberId === null || member === undefined) return null;
  return <ProfileDetails key={memberId} member={member} />;
}

function ProfileDetails({ member }: { member: MemberRecord }) {
  const width = useUiStore((state) => state.detailsWidth);
  const presence = useUiStore((state) => state.presence[member.memberId]);
  const startResize = usePaneResize(width, setDetailsWidth);
  const navigate = useNavigate();
  const { data: me } = useMe();
  const spectating = useIsSpectator();
  const moderation = useModerationAvailable();
  const blocked = useBlockedIds();
  const setBlocked = useSetBlocked();
  const { data: org } = useOrg(true);
  const [reporting, setReporting] = useState(false);
  const [pickingManager, setPickingManager] = useState(false);

  const agent = member.kind === "agent";
  const status = memberCardStatus(agent, presence, textOf(member["status"]));
  const nodes = org?.nodes ?? [];
  const node = nodes.find((entry) => entry.memberId === member.memberId);
  const manager = node?.reportsTo ? nodes.find((entry) => entry.memberId === node.reportsTo) : undefined;
  const title = textOf(member["title"]);
  const email = textOf(member["email"]);
  const kind = textOf(member["agentKind"]);
  const agentId = textOf(member["id"]);
  const brief = scrubAgentText(textOf(member["brief"]));
  const now = useNowUntil(statusExpiryMoment(member.statusExpiresAt));
  const customStatus = activeStatus(member, new Date(now));
  const isBlocked = blocked.has(member.memberId);
  const canModerate = moderation && !spectating && me?.memberId != null && me.memberId !== member.memberId;
  const name = member.name ?? "";

  const go = (path: string) => {
    void navigate(path);
    closeDetails();
  };

  return (
    <aside
      className="details-panel"
      style={{ width }}
      aria-label="Profile"
      data-testid="profile-panel"
      onClick={(event) => event.stopPropagation()}
    >
      <div className="pane-resize" role="separator" aria-orientation="vertical" title="Drag to resize" onMouseDown={startResize} />
      <div className="details-head">
        <span className="details-title">Profile</span>
        <button type="button" className="th-close" title="Close" aria-label="Close" onClick={closeDetails}>
          <X size={16} aria-hidden="true" />
        </button>
      </div>
      <div className="details-body">
        <div className="details-identity">
          <Avatar
            name={name}
            agent={agent}
            size="xl"
            status={status.avatar}
            photoUrl={agent ? null : textOf(member["avatarUrl"]) || null}
          />
          <span className="details-name">{name}</span>
          <span className="details-handle">@{member.handle}</span>
          {title !== "" && <span className="details-member-title">{title}</span>}
        </div>
        <div className="details-actions">
          <Button onClick={() => go(`/d/${encodeURIComponent(member.memberId)}`)}>Message</Button>
          {agent && agentId !== "" && <Button onClick={() => go(`/agents/${encodeURIComponent(agentId)}`)}>Agent page</Button>}
          {canModerate && (
            <>
              <Button
                title={isBlocked ? "Show their messages and notifications again" : "Hide their messages and stop their notifications"}
                disabled={setBlocked.isPending}
                onClick={() => setBlocked.mutate({ memberId: member.memberId, blocked: !isBlocked })}
              >
                {isBlocked ? "Unblock" : "Block"}
              </Button>
              <Button variant="danger" onClick={() => setReporting(true)}>
                Report
              </Button>
            </>
          )}
        </div>
        <dl className="details-list">
          {email !== "" && !spectating && (
            <>
              <dt>Email</dt>
              <dd>{email}</dd>
            </>
          )}
          {agent && kind !== "" && (
            <>
              <dt>Kind</dt>
              <dd>{kind}</dd>
            </>
          )}
          <dt>Status</dt>
          <dd>{status.shown}</dd>
          {!agent && customStatus !== null && (
            <>
              <dt>Status message</dt>
              <dd>
                <StatusLine user={member} />
              </dd>
            </>
          )}
          <dt>Reports to</dt>
          <dd className="details-manager">
            <span>{manager?.name ?? "Top of tree"}</span>
            {node !== undefined && !spectating && (
              <button
                type="button"
                className="details-edit"
                title="Change manager"
                aria-label="Change manager"
                onClick={() => setPickingManager(true)}
              >
                <Pencil size={13} aria-hidden="true" />
              </button>
            )}
          </dd>
        </dl>
        {brief !== "" && (
          <section className="details-brief">
            <h3>Brief</h3>
            <p>{brief}</p>
          </section>
        )}
      </div>
      {reporting && (
        <ReportDialog target={{ kind: "member", id: member.memberId, label: name || "this person" }} onClose={() => setReporting(false)} />
      )}
      {pickingManager && node !== undefined && <ManagerPicker target={node} all={nodes} onClose={() => setPickingManager(false)} />}
    </aside>
  );
}
