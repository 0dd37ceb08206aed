export { agentHandle } from "./agentHandle";
export {
  agentAttachRequest,
  agentRuntimes,
  attachCommands,
  socketAddress,
  type AgentRuntime,
  type AttachAdapter,
  type AttachedAgent,
  type AttachKind,
} from "./attachCommands";
export {
  agentInstallRequest,
  defaultAgentBrief,
  installPath,
  type AgentInstallInput,
  type AgentInstallRequest,
  type InstalledAgent,
} from "./installRequest";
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
} from "./providerPresets";
export { AddAgentDialog, type AddAgentDialogProps } from "./AddAgentDialog";
export { AddReportAgentDialog, type OrgManager } from "./AddReportAgentDialog";
export { AttachAgentForm } from "./AttachAgentForm";
export type { ChannelOption } from "./ChannelChips";
export { InstallAgentForm, type AgentFormProps } from "./InstallAgentForm";
export { AgentPage } from "./AgentPage";
export type { AgentDetail } from "./agentPolicyRecords";
export { policyChange, policyChangeLines, type PolicyDraft } from "./agentPolicyRules";
