export { Sidebar } from "./Sidebar.tsx";
export { WorkspaceRail, type WorkspaceRailProps } from "./WorkspaceRail.tsx";
