import { Link } from "react-router";
import { dmDirectory, StatusEmoji, useMembers, useUiStore, type Conversation, type Me } from "../state/index.ts";
import { directItem, presenceClass, type OpenRoute } from "./sidebarLists.ts";
import { SidebarCount } from "./SidebarCount.tsx";
import "./sidebar.css";

export interface DirectGroupProps {
  me: Me;
  conversations: readonly Conversation[];
  route: OpenRoute;
  openId: string | null;
  markedUnread: ReadonlySet<string>;
}

function dmPath(memberId: string): string {
  return `/d/${encodeURIComponent(memberId)}`;
}

/** The direct-message list: my own entry, then every member, most recent conversation first. */
export function DirectGroup({ me, conversations, route, openId, markedUnread }: DirectGroupProps) {
  const members = useMembers().data;
  const presence = useUiStore((state) => state.presence);
  const directConversations = conversations.filter((c) => c.kind === "dm" && !c.archived);
  const entries = dmDirectory(me.memberId, [...(members?.humans ?? []), ...(members?.agents ?? [])], directConversations);
  const isOpen = (memberId: string) => route.kind === "dm" && route.memberId === memberId;

  return (
    <section className="sb-group" aria-label="Direct messages">
      <div className="sb-group-head">
        <span>Direct messages</span>
      </div>
      <Link
        to={dmPath(me.memberId)}
        className={isOpen(me.memberId) ? "sb-item active" : "sb-item"}
        aria-current={isOpen(me.memberId) ? "page" : undefined}
      >
        <span className="sb-glyph" aria-hidden="true">
          <span className="pres on" />
        </span>
        <span className="sb-name">{me.user.name ?? me.user.handle ?? ""}</span>
        <StatusEmoji user={me.user} />
        <span className="sb-suffix">you</span>
      </Link>
      {entries.map((entry) => {
        const item = directItem(entry, conversations, me.memberId, openId, markedUnread);
        const classes = ["sb-item"];
        if (isOpen(entry.memberId)) classes.push("active");
        if (item.unread) classes.push("unread");
        return (
          <Link
            key={entry.memberId}
            to={dmPath(entry.memberId)}
            className={classes.join(" ")}
            aria-current={isOpen(entry.memberId) ? "page" : undefined}
          >
            <span className="sb-glyph" aria-hidden="true">
              <span className={presenceClass(entry.agent, presence[entry.memberId])} />
            </span>
            <span className="sb-name">{entry.name}</span>
            {!entry.agent && <StatusEmoji user={entry.profile} />}
            {entry.agent && !item.unread && <span className="sb-suffix">agent</span>}
            <SidebarCount badge={item.badge} />
          </Link>
        );
      })}
      {entries.length === 0 && <p className="sb-empty">Invite teammates or provision an agent.</p>}
    </section>
  );
}
