import type { SidebarBadge } from "./sidebarLists.ts";
import "./sidebar.css";

/** An unread or mention count beside a sidebar entry. */
export function SidebarCount({ badge }: { badge: SidebarBadge | null }) {
  if (badge === null) return null;
  return <span className={badge.mention ? "sb-badge mention" : "sb-badge"}>{badge.count}</span>;
}
