import type { LoginProvider } from "../telemetry/index.ts";

/** The identity provider a device login was started with; none means e-mail. */
export type Provider = Exclude<LoginProvider, "email">;

/** The URL with "provider" set (an existing value replaced); unchanged without a provider. */
export function addProviderParam(url: string, provider?: Provider | null): string {
  if (provider === undefined || provider === null) return url;
  return withParam(url, "provider", provider);
}

/** The URL with "return" set to "tallowin", so the approval page hands back to the desktop application. */
export function addReturnParam(url: string): string {
  return withParam(url, "return", "tallowin");
}

function withParam(url: string, name: string, value: string): string {
  try {
    const parsed = new URL(url);
    parsed.searchParams.set(name, value);
    return parsed.toString();
  } catch {
    return url;
  }
}
