export { HowItWorksPage } from "./HowItWorksPage.tsx";
export { IndexRedirect } from "./IndexRedirect.tsx";
export { NotificationBell } from "./NotificationBell.tsx";
export { SearchBox } from "./SearchBox.tsx";
export { Sidebar } from "./Sidebar.tsx";
export { WorkspaceRail, type WorkspaceRailProps } from "./WorkspaceRail.tsx";
export { highlightSnippet } from "./highlightSnippet.ts";
export { howItWorksContent, type HowItWorksText } from "./howItWorksContent.ts";
export { notificationGroupKey } from "./notificationGroups.ts";
