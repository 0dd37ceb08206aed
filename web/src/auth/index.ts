export { abortableSleep, abortError, type Sleep } from "./abortableSleep";
export { addProviderParam, addReturnParam, type Provider } from "./approvalAddress";
export {
  MAX_BILLING_FAILURES,
  MIN_POLL_INTERVAL_MS,
  RATE_LIMIT_PENALTY_MS,
  runDeviceLogin,
  type DeviceLoginCode,
  type DeviceLoginDeps,
  type DeviceLoginOptions,
  type DeviceLoginPoll,
  type DeviceLoginResult,
  type DeviceLoginStart,
} from "./deviceLogin";
export { pollDeviceLogin, startDeviceLogin } from "./deviceLoginCalls";
export { DeviceLoginPanel, type DeviceLoginPanelProps } from "./DeviceLoginPanel";
export { localizedError } from "./localizedError";
export { LoginPage } from "./LoginPage";
export { loginMode, type AuthConfigState, type LoginMode } from "./loginMode";
export { NewTeamPage } from "./NewTeamPage";
export { createProofBox, type ProofBox } from "./proofBox";
export { keepSessionToken, sessionTokenOf, storeSessionToken } from "./sessionToken";
