export { agentHandle } from "./agentHandle.ts";
export {
  agentAttachRequest,
  agentRuntimes,
  attachCommands,
  socketAddress,
  type AgentRuntime,
  type AttachAdapter,
  type AttachedAgent,
  type AttachKind,
} from "./attachCommands.ts";
export {
  agentProviderPresets,
  agentSetupProblem,
  agentSetupRequest,
  type AgentCheckedFields,
  type AgentSetupChange,
  type AgentSetupFields,
} from "./agentSetupForm.ts";
export { useAgentSetup } from "./useAgentSetup.ts";
export {
  agentInstallRequest,
  defaultAgentBrief,
  installPath,
  type AgentInstallInput,
  type AgentInstallRequest,
  type InstalledAgent,
} from "./installRequest.ts";
export {
  changeProvider,
  changeRuntime,
  defaultInstallRuntime,
  FREEAPI_KEY_PREFIX,
  FREEAPI_LOOPBACK_BASE_URL,
  FREEAPI_PROVIDER,
  FREEAPI_REPOSITORY,
  installProviderPresets,
  installRuntimeLabels,
  presetOf,
  presetsForRuntime,
  signupProviderPresets,
  type InstallRuntime,
  type ProviderChoice,
  type ProviderId,
  type ProviderPreset,
} from "./providerPresets.ts";
export { AddAgentDialog, type AddAgentDialogProps } from "./AddAgentDialog.tsx";
export { AddReportAgentDialog, type OrgManager } from "./AddReportAgentDialog.tsx";
export { AttachAgentForm } from "./AttachAgentForm.tsx";
export type { ChannelOption } from "./ChannelChips.tsx";
export { InstallAgentForm, type AgentFormProps } from "./InstallAgentForm.tsx";
export { AgentPage } from "./AgentPage.tsx";
export type { AgentDetail } from "./agentPolicyRecords.ts";
export { policyChange, policyChangeLines, type PolicyDraft } from "./agentPolicyRules.ts";
