export { AutomationPage } from "./AutomationPage.tsx";
export { EmptyState, FormActions, LabeledField, SecretCopyRow, UsageStatCard } from "./AutomationShared.tsx";
export { formatSpend, relativeAge, statusToneClass } from "./automationFormat.ts";
export { RegistrySection, useAddForm, type RegistrySectionProps } from "./RegistrySection.tsx";
export { safeProviderUrl } from "./connectorRules.ts";
export { useAutomationConnectors } from "./useAutomationConnectors.ts";
