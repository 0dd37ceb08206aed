// How people sign in: "local" e-mail and password accounts kept here (optionally with device
// login through the account service as well), or "account-service", where everyone signs in
// by device code.
export type AccountModel = "local" | "account-service";

export interface AccountSettings {
  model: AccountModel;
  // Local model only: offer device login besides the password.
  deviceLogin: boolean;
}

export const defaultAccountSettings: AccountSettings = { model: "local", deviceLogin: false };

// The reply of GET /auth/config.
export function authConfig(settings: AccountSettings): { mode: string; vorsantaLogin: boolean } {
  if (settings.model === "account-service") return { mode: "vorsanta", vorsantaLogin: true };
  return { mode: "local", vorsantaLogin: settings.deviceLogin };
}

export function offersDeviceLogin(settings: AccountSettings): boolean {
  return settings.model === "account-service" || settings.deviceLogin;
}
