export { ChannelMembersDialog, type ChannelMembersDialogProps } from "./ChannelMembersDialog.tsx";
export { ChannelSettingsDialog, type ChannelSettingsDialogProps } from "./ChannelSettingsDialog.tsx";
export {
  GettingStartedCard,
  gettingStartedVisible,
  type GettingStartedCardProps,
  type GettingStartedState,
} from "./GettingStartedCard.tsx";
export { PinsPanel, type PinsPanelProps } from "./PinsPanel.tsx";
export { RunPills, type RunPillsProps } from "./RunPills.tsx";
export { runFailureLabels, runFailureText, runPhaseLabels, runTriggerTexts } from "./runPills.ts";
export { ChannelPage } from "./ChannelPage.tsx";
export { DmPage } from "./DmPage.tsx";
export { ThreadPane, type ThreadPaneProps } from "./ThreadPane.tsx";
