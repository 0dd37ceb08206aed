import { Menu, UserRound, X } from "lucide-react";
import { lazy, Suspense, useEffect } from "react";
import { Link, Outlet, useLocation, useNavigate } from "react-router";
import { ProfilePanel } from "../people/index.ts";
import { NotificationBell, SearchBox, Sidebar, WorkspaceRail } from "../navigation/index.ts";
import { UpdateBar, useShellStore } from "../shell/index.ts";
import { uiStore, useIsSpectator, useMe, useMembers, useUiStore } from "../state/index.ts";
import { BrandLockup } from "../ui/BrandLockup.tsx";
import { OverflowMenu } from "../ui/OverflowMenu.tsx";
import { PieceBoundary } from "./PieceBoundary.tsx";
import { ScreenBoundary } from "./ScreenBoundary.tsx";
import { signOut } from "./signOut.ts";
import { SpectatorBanner } from "./SpectatorBanner.tsx";

// The viewer previews Markdown, so it loads with the conversation chunk, on first use.
const FileViewer = lazy(() => import("../messages/index.ts").then((area) => ({ default: area.FileViewer })));

export interface AppLayoutProps {
  /** Runs the sign-out; the page's own by default. */
  onSignOut?: () => Promise<void>;
  /** Wall-clock milliseconds for the spectator banner. */
  now?: () => number;
}

function layoutClass(spectating: boolean, drawerOpen: boolean, statusBar: boolean): string {
  const classes = ["shell"];
  if (spectating) classes.push("spectating");
  if (drawerOpen) classes.push("drawer-open");
  if (statusBar) classes.push("has-statusbar");
  return classes.join(" ");
}

const closeDetails = () => uiStore.getState().closeDetails();
const closeViewer = () => uiStore.getState().closeViewer();

/** Keeps the workspace directory equal to the members reply: humans, then agents. */
function useDirectoryFromMembers(): void {
  const { data: members } = useMembers();
  useEffect(() => {
    if (members === undefined) return;
    uiStore.getState().setDirectory([...members.humans, ...members.agents]);
  }, [members]);
}

/** The signed-in frame around every workspace screen. */
export function AppLayout({ onSignOut = signOut, now }: AppLayoutProps) {
  const { data: me } = useMe();
  const spectating = useIsSpectator();
  const drawerOpen = useUiStore((state) => state.mobileDrawerOpen);
  const update = useShellStore((state) => state.update);
  const viewerFile = useUiStore((state) => state.viewerFile);
  const detailsMemberId = useUiStore((state) => state.detailsMemberId);
  const location = useLocation();
  const navigate = useNavigate();
  useDirectoryFromMembers();

  useEffect(() => {
    uiStore.getState().closeMobileDrawer();
  }, [location.key]);

  const handle = me?.user.handle;
  const handleLabel = handle ? `@${handle}` : "me";
  const drawerLabel = drawerOpen ? "Close menu" : "Open menu";

  return (
    <div className={layoutClass(spectating, drawerOpen, update !== null)}>
      {spectating && <SpectatorBanner {...(now === undefined ? {} : { now })} />}
      <header className="shell-topbar">
        <button
          type="button"
          className="shell-hamburger"
          aria-label={drawerLabel}
          aria-expanded={drawerOpen}
          onClick={() => uiStore.getState().toggleMobileDrawer()}
        >
          {drawerOpen ? <X size={18} aria-hidden="true" /> : <Menu size={18} aria-hidden="true" />}
        </button>
        <Link to="/" className="topbar-home" aria-label="Tallowin">
          <BrandLockup />
        </Link>
        <PieceBoundary className="topbar-search-wrap" resetKey={location.pathname}>
          <SearchBox />
        </PieceBoundary>
        {!spectating && (
          <div className="topbar-end">
            <PieceBoundary compact resetKey={location.pathname}>
              <NotificationBell />
            </PieceBoundary>
            <OverflowMenu
              title={`Account · ${handleLabel}`}
              align="end"
              items={[
                { label: "Members", onSelect: () => void navigate("/members") },
                { label: "Settings", onSelect: () => void navigate("/settings") },
                { label: `Sign out (${handleLabel})`, danger: true, onSelect: () => void onSignOut() },
              ]}
            >
              <UserRound size={16} aria-hidden="true" />
              <span>{handleLabel}</span>
            </OverflowMenu>
          </div>
        )}
      </header>
      {me != null && (
        <PieceBoundary className="rail" compact resetKey={location.pathname}>
          <WorkspaceRail me={me} />
        </PieceBoundary>
      )}
      <PieceBoundary className="sidebar" resetKey={location.pathname}>
        <Sidebar />
      </PieceBoundary>
      {drawerOpen && (
        <button type="button" className="shell-scrim" aria-label="Close menu" onClick={() => uiStore.getState().closeMobileDrawer()} />
      )}
      <main className="workspace">
        <div className="workspace-main">
          <ScreenBoundary>
            <Outlet />
          </ScreenBoundary>
        </div>
        <PieceBoundary className="details-panel" resetKey={detailsMemberId} onClose={closeDetails}>
          <ProfilePanel />
        </PieceBoundary>
      </main>
      <UpdateBar />
      {viewerFile !== null && (
        <PieceBoundary className="piece-error-overlay" resetKey={viewerFile} onClose={closeViewer}>
          <Suspense fallback={null}>
            <FileViewer />
          </Suspense>
        </PieceBoundary>
      )}
    </div>
  );
}
