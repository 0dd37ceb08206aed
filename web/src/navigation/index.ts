export { HowItWorksPage } from "./HowItWorksPage.tsx";
export { howItWorksContent, type HowItWorksText } from "./howItWorksContent.ts";
export { IndexRedirect } from "./IndexRedirect.tsx";
export { Sidebar } from "./Sidebar.tsx";
export { WorkspaceRail, type WorkspaceRailProps } from "./WorkspaceRail.tsx";
