import {
  Bot,
  Building2,
  ChartNoAxesColumn,
  ChevronDown,
  ChevronUp,
  FileText,
  Inbox,
  KanbanSquare,
  Layers,
  Puzzle,
  Rocket,
  Sparkles,
  Target,
  Workflow,
  type LucideIcon,
} from "lucide-react";
import { useState } from "react";
import { Link } from "react-router";
import { currentLocale, translate, useOnboarding } from "../i18n/index.ts";
import { useIsSpectator, useNeedsYou } from "../state/index.ts";
import { useBoardBadge } from "./useBoardMarker.ts";
import "./sidebar.css";

interface NavEntry {
  to: string;
  label: string;
  icon: LucideIcon;
  badge?: string | number | undefined;
  unread?: boolean;
  /** Active on every route below `to` as well. */
  prefix?: boolean;
}

function needsYouTotal(reply: unknown): number {
  const total = (reply as { counts?: { total?: unknown } } | undefined)?.counts?.total;
  return typeof total === "number" && Number.isFinite(total) ? total : 0;
}

function NavItem({ entry, pathname }: { entry: NavEntry; pathname: string }) {
  const active = entry.prefix ? pathname === entry.to || pathname.startsWith(`${entry.to}/`) : pathname === entry.to;
  const Icon = entry.icon;
  const classes = ["sb-item"];
  if (active) classes.push("active");
  if (entry.unread) classes.push("unread");
  return (
    <Link to={entry.to} className={classes.join(" ")} aria-current={active ? "page" : undefined}>
      <span className="sb-glyph" aria-hidden="true">
        <Icon size={15} />
      </span>
      <span className="sb-name">{entry.label}</span>
      {entry.badge !== undefined && <span className="sb-badge">{entry.badge}</span>}
    </Link>
  );
}

/** The sidebar's navigation links: the checklist, the work screens and the extra links behind "Show more". */
export function SidebarNav({ workspaceId, pathname }: { workspaceId: string | null; pathname: string }) {
  const locale = currentLocale();
  const spectating = useIsSpectator();
  const onboarding = useOnboarding();
  const needsYou = needsYouTotal(useNeedsYou().data);
  const boardBadge = useBoardBadge(workspaceId, pathname === "/board");
  const [more, setMore] = useState(false);

  const checklistShown = onboarding.ready && !onboarding.dismissed && !onboarding.complete;
  const howItWorks: NavEntry = { to: "/welcome", label: translate(locale, "nav.howItWorks"), icon: Sparkles };
  const entries: NavEntry[] = [];
  if (checklistShown) {
    entries.push({
      to: "/welcome",
      label: translate(locale, "nav.gettingStarted"),
      icon: Rocket,
      badge: `${onboarding.doneCount}/${onboarding.steps.length}`,
    });
  }
  if (spectating) entries.push(howItWorks);
  entries.push(
    {
      to: "/board",
      label: "Board",
      icon: KanbanSquare,
      unread: boardBadge > 0,
      badge: boardBadge > 0 ? boardBadge : undefined,
    },
    { to: "/goals", label: "Projects & Goals", icon: Target },
    { to: "/bots", label: translate(locale, "nav.bots"), icon: Bot },
    { to: "/files", label: "Files", icon: FileText },
    {
      to: "/needs-you",
      label: "Needs you",
      icon: Inbox,
      unread: needsYou > 0,
      badge: needsYou > 0 ? needsYou : undefined,
    },
  );
  if (more) {
    entries.push(
      { to: "/automation", label: "Automation", icon: Workflow },
      { to: "/platform", label: "Platform", icon: Layers },
      { to: "/analytics", label: "Analytics", icon: ChartNoAxesColumn },
      { to: "/skills", label: "Skills", icon: Puzzle, prefix: true },
      { to: "/org", label: "Org chart", icon: Building2 },
    );
    if (!checklistShown && !spectating) entries.push(howItWorks);
  }

  return (
    <nav className="sb-group" aria-label="Workspace">
      {entries.map((entry) => (
        <NavItem key={`${entry.to}:${entry.label}`} entry={entry} pathname={pathname} />
      ))}
      <button type="button" className="sb-item sb-more" aria-expanded={more} onClick={() => setMore(!more)}>
        <span className="sb-glyph" aria-hidden="true">
          {more ? <ChevronUp size={15} /> : <ChevronDown size={15} />}
        </span>
        <span className="sb-name">{more ? "Show less" : "Show more"}</span>
      </button>
    </nav>
  );
}
