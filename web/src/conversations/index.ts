export { ChannelMembersDialog, type ChannelMembersDialogProps } from "./ChannelMembersDialog";
export { ChannelSettingsDialog, type ChannelSettingsDialogProps } from "./ChannelSettingsDialog";
export {
  GettingStartedCard,
  gettingStartedVisible,
  type GettingStartedCardProps,
  type GettingStartedState,
} from "./GettingStartedCard";
export { PinsPanel, type PinsPanelProps } from "./PinsPanel";
export { RunPills, type RunPillsProps } from "./RunPills";
export { runFailureLabels, runFailureText, runPhaseLabels, runTriggerTexts } from "./runPills";
export { ChannelPage } from "./ChannelPage.tsx";
export { DmPage } from "./DmPage.tsx";
export { ThreadPane, type ThreadPaneProps } from "./ThreadPane.tsx";
