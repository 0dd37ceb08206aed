import { useLocation } from "react-router";
import { useConversations, useIsSpectator, useLocalUnread, useMe } from "../state/index.ts";
import { ChannelGroup } from "./ChannelGroup.tsx";
import { DirectGroup } from "./DirectGroup.tsx";
import { SidebarNav } from "./SidebarNav.tsx";
import { openConversationId, openRouteOf } from "./sidebarLists.ts";
import { currentWorkspace } from "./workspaceChip.ts";
import "./sidebar.css";

/** The current workspace's column: its name, the navigation, the channels and the direct messages. */
export function Sidebar() {
  const me = useMe().data ?? null;
  const spectating = useIsSpectator();
  const conversations = useConversations().data ?? [];
  const markedUnread = useLocalUnread();
  const { pathname } = useLocation();
  const route = openRouteOf(pathname);
  const openId = me === null ? null : openConversationId(route, conversations, me.memberId);

  return (
    <aside className="sidebar" aria-label="Sidebar">
      <div className="sb-head">
        <span className="sb-team">{currentWorkspace(me)?.name ?? "Tallowin"}</span>
      </div>
      <div className="sb-scroll">
        <SidebarNav workspaceId={me?.workspaceId ?? null} pathname={pathname} />
        <ChannelGroup conversations={conversations} openId={openId} markedUnread={markedUnread} canCreate={!spectating} />
        {me !== null && <DirectGroup me={me} conversations={conversations} route={route} openId={openId} markedUnread={markedUnread} />}
      </div>
    </aside>
  );
}
