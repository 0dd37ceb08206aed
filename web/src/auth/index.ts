export { abortableSleep, abortError, type Sleep } from "./abortableSleep.ts";
export { addProviderParam, addReturnParam, type Provider } from "./approvalAddress.ts";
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
} from "./deviceLogin.ts";
export { pollDeviceLogin, startDeviceLogin } from "./deviceLoginCalls.ts";
export { DeviceLoginPanel, type DeviceLoginPanelProps } from "./DeviceLoginPanel.tsx";
export { localizedError } from "./localizedError.ts";
export { LoginPage } from "./LoginPage.tsx";
export { loginMode, type AuthConfigState, type LoginMode } from "./loginMode.ts";
export { NewTeamPage } from "./NewTeamPage.tsx";
export { createProofBox, type ProofBox } from "./proofBox.ts";
export { keepSessionToken, sessionTokenOf, storeSessionToken } from "./sessionToken.ts";
