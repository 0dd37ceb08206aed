export { BotCard, type BotCardProps } from "./BotCard";
export { BotPicker } from "./BotPicker";
export { botQueries } from "./botQueries";
export {
  budgetPatch,
  budgetText,
  flattenBotSources,
  listenModes,
  listenModeText,
  listenWarning,
  parseBudget,
  runStateChip,
  runStateOf,
  spendLevel,
  type BotSource,
  type BudgetInput,
  type LinkedBot,
  type ListenMode,
  type PickerRow,
  type RunState,
} from "./botRules";
export { BotSettingsForm, type BotSettingsFormProps } from "./BotSettingsForm";
export { BotStateChip } from "./BotStateChip";
export { LinkedBotsPage } from "./LinkedBotsPage";
export { SpendBar } from "./SpendBar";
