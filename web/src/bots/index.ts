export { BotCard, type BotCardProps } from "./BotCard.tsx";
export { BotPicker } from "./BotPicker.tsx";
export { botQueries } from "./botQueries.ts";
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
} from "./botRules.ts";
export { BotSettingsForm, type BotSettingsFormProps } from "./BotSettingsForm.tsx";
export { BotStateChip } from "./BotStateChip.tsx";
export { LinkedBotsPage } from "./LinkedBotsPage.tsx";
export { SpendBar } from "./SpendBar.tsx";
