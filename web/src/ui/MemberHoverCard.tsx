import * as HoverCard from "@radix-ui/react-hover-card";
import type { ReactNode } from "react";
import {
  activeStatus,
  statusExpiryMoment,
  StatusLine,
  useNowUntil,
  useUiStore,
  type DirectoryMember,
  type StatusFields,
} from "../state/index.ts";
import { Avatar } from "./Avatar.tsx";
import { memberCardStatus } from "./memberCardStatus.ts";

/** The directory fields the card reads besides name and handle. */
interface CardMember extends DirectoryMember, StatusFields {
  status?: string | null;
  title?: string | null;
  brief?: string | null;
}

export interface MemberHoverCardProps {
  memberId: string;
  children: ReactNode;
  className?: string;
}

/** Wraps a name or avatar; hovering it shows the member's card when the directory knows the member. */
export function MemberHoverCard({ memberId, children, className = "inline-flex" }: MemberHoverCardProps) {
  const member = useUiStore((state) => state.directory[memberId]) as CardMember | undefined;
  const presence = useUiStore((state) => state.presence[memberId]);
  const trigger = <span className={className}>{children}</span>;
  if (member === undefined) return trigger;

  return (
    <HoverCard.Root openDelay={350} closeDelay={120}>
      <HoverCard.Trigger asChild>{trigger}</HoverCard.Trigger>
      <HoverCard.Portal>
        <HoverCard.Content className="qd-z-card" side="bottom" align="start" sideOffset={6} collisionPadding={8}>
          <MemberCard member={member} presence={presence} />
        </HoverCard.Content>
      </HoverCard.Portal>
    </HoverCard.Root>
  );
}

function MemberCard({ member, presence }: { member: CardMember; presence: string | null | undefined }) {
  const agent = member.kind === "agent";
  const status = memberCardStatus(agent, presence, member.status);
  const now = new Date(useNowUntil(statusExpiryMoment(member.statusExpiresAt)));
  return (
    <div className="hover-card">
      <div className="hc-top">
        <Avatar name={member.name} agent={agent} size="lg" status={status.avatar} photoUrl={member.avatarUrl} />
        <div>
          <div className="hc-name">{member.name}</div>
          <div className="hc-handle">@{member.handle}</div>
          <div className="hc-tags">
            <span className="hc-status">{status.shown}</span>
          </div>
        </div>
      </div>
      {activeStatus(member, now) !== null && (
        <div className="hc-statusline">
          <StatusLine user={member} now={now} />
        </div>
      )}
      {member.title && <div className="hc-title">{member.title}</div>}
      {member.brief && <div className="hc-brief">{member.brief}</div>}
      <div className="hc-hint">Click avatar or name for full profile</div>
    </div>
  );
}
