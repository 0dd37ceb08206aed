export { RunPills, type RunPillsProps } from "./RunPills";
export { runFailureLabels, runFailureText, runPhaseLabels, runTriggerTexts } from "./runPills";
export { ChannelPage } from "./ChannelPage.tsx";
export { DmPage } from "./DmPage.tsx";
export { ThreadPane, type ThreadPaneProps } from "./ThreadPane.tsx";
