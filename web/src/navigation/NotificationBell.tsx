import { AtSign, Bell, CheckCheck, Info, MessageCircle, ShieldQuestion, SquareCheck, X, type LucideIcon } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { appPath } from "../api/index.ts";
import {
  useMarkAllNotificationsRead,
  useMarkConversationNotificationsRead,
  useMarkNotificationsRead,
  useNotifications,
  useNow,
} from "../state/index.ts";
import { Button, Drawer, DrawerClose, DrawerTitle, errorText, LoadState, relativeTime } from "../ui/index.ts";
import { bellBadge, groupNotifications, readCallFor, type NotificationGroup } from "./notificationGroups.ts";
import "./notifications.css";

const kindIcons: Readonly<Record<string, LucideIcon>> = {
  mention: AtSign,
  dm: MessageCircle,
  task_assigned: SquareCheck,
  task_comment: SquareCheck,
  approval: ShieldQuestion,
};

/** Ages are shown in whole minutes: drawn within ten seconds of each change. */
const AGE_STEP_MS = 10_000;

function text(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function GroupItem({ group, onOpen }: { group: NotificationGroup; onOpen: (group: NotificationGroup) => void }) {
  const { latest } = group;
  const Icon = kindIcons[text(latest["kind"]) ?? ""] ?? Info;
  const body = text(latest["body"]);
  const link = text(latest["link"]);
  const created = text(latest["createdAt"]);
  const now = useNow(AGE_STEP_MS);
  return (
    <button type="button" className={group.unread > 0 ? "notif-item unread" : "notif-item"} onClick={() => onOpen(group)}>
      <span className="notif-item-icon" aria-hidden="true">
        <Icon size={15} />
      </span>
      <span className="notif-item-main">
        <span className="notif-item-title">
          {text(latest["title"]) ?? ""}
          {group.total > 1 && <span className="notif-count-pill">{group.total}</span>}
        </span>
        {body !== null && <span className="notif-item-text">{body}</span>}
        {link !== null && appPath(link) === null && <span className="notif-item-link">{link}</span>}
      </span>
      {created !== null && <span className="notif-item-time">{relativeTime(created, now)}</span>}
    </button>
  );
}

/** The bell with the count of unread groups, and the drawer that lists the groups. */
export function NotificationBell() {
  const [open, setOpen] = useState(false);
  const navigate = useNavigate();
  const list = useNotifications();
  const notifications = list.data?.notifications ?? [];
  const markItems = useMarkNotificationsRead();
  const markConversation = useMarkConversationNotificationsRead();
  const markAll = useMarkAllNotificationsRead();
  const groups = groupNotifications(notifications);
  const badge = bellBadge(groups);

  const openGroup = (group: NotificationGroup) => {
    const call = readCallFor(group);
    if (call?.kind === "conversation") markConversation.mutate(call.conversationId);
    else if (call?.kind === "items") markItems.mutate(call.ids);
    setOpen(false);
    // Only a path inside the application is followed; any other address stays text in the entry.
    const target = appPath(group.latest["link"]);
    if (target !== null) void navigate(target);
  };

  return (
    <Drawer
      open={open}
      onOpenChange={setOpen}
      trigger={
        <Button variant="toolbar" className="notif-bell" title="Notifications" aria-label="Notifications">
          <Bell size={16} aria-hidden="true" />
          {badge !== "" && <span className="notif-badge">{badge}</span>}
        </Button>
      }
      label="Notifications"
      className="qd-notif-drawer"
      backdropClassName="qd-notif-backdrop"
    >
      <div className="qd-notif-drawer-head">
        <DrawerTitle className="notif-title">Notifications</DrawerTitle>
        {groups.some((group) => group.unread > 0) && (
          <button type="button" className="notif-readall" title="Mark all as read" onClick={() => markAll.mutate()}>
            <CheckCheck size={14} aria-hidden="true" /> Mark all read
          </button>
        )}
        <DrawerClose className="qd-notif-close" title="Close" aria-label="Close notifications">
          <X size={16} aria-hidden="true" />
        </DrawerClose>
      </div>
      <div className="qd-notif-drawer-list">
        <LoadState query={list} describe={errorText} className="notif-empty">
          {groups.length === 0 ? (
            <p className="notif-empty">You're all caught up.</p>
          ) : (
            groups.map((group) => <GroupItem key={group.key} group={group} onOpen={openGroup} />)
          )}
        </LoadState>
      </div>
    </Drawer>
  );
}
