import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { sessionMode, tokenStore } from "../api/index.ts";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { shellBridge } from "../shell/bridgeHolder.ts";
import { openServerAddress } from "../shell/externalLinks.ts";
import { isInShell } from "../shell/loadShellBridge.ts";
import { setLoginProofHandler } from "../shell/loginProof.ts";
import { useClientDeps } from "../state/clientDeps.ts";
import { sessionQueries } from "../state/sessionQueries.ts";
import { reportCrash, trackFeature, UsageStatsToggle } from "../telemetry/index.ts";
import { abortableSleep } from "./abortableSleep.ts";
import { pollDeviceLogin, startDeviceLogin } from "./deviceLoginCalls.ts";
import { DeviceLoginFlow, type DeviceLoginView } from "./deviceLoginFlow.ts";
import { localizedError } from "./localizedError.ts";
import { storeSessionToken } from "./sessionToken.ts";
import { EmailMark, GitHubMark, GoogleMark } from "./ProviderMarks.tsx";

export interface DeviceLoginPanelProps {
  /** Called once after an approved login, with the workspace of the reply or null. */
  readonly onDone: (workspaceId: string | null) => void;
}

/** Signs a person in through the account service by device code. */
export function DeviceLoginPanel({ onDone }: DeviceLoginPanelProps) {
  const flow = usePageFlow(onDone);
  const view = useSyncExternalStore(flow.subscribe, flow.current);
  const locale = currentLocale();

  useEffect(() => {
    const remove = setLoginProofHandler((userCode, proof) => flow.offerProof(userCode, proof));
    return () => {
      remove();
      flow.dispose();
    };
  }, [flow]);

  if (view.step === "waiting") return <WaitingView view={view} flow={flow} locale={locale} />;
  return (
    <div className="auth-device">
      {view.step === "ended" && <p role="alert">{view.message}</p>}
      <div className="auth-providers">
        <button type="button" className="auth-btn primary" data-testid="tallowin-google-login" onClick={() => void flow.start("google")}>
          <GoogleMark />
          {translate(locale, "login.google")}
        </button>
        <button type="button" className="auth-btn" data-testid="tallowin-github-login" onClick={() => void flow.start("github")}>
          <GitHubMark />
          {translate(locale, "login.github")}
        </button>
        <button type="button" className="auth-btn" data-testid="tallowin-email-login" onClick={() => void flow.start(null)}>
          <EmailMark />
          {translate(locale, "login.email")}
        </button>
      </div>
      <p className="auth-foot">{translate(locale, "login.foot")}</p>
      <UsageStatsToggle compact locale={locale} />
    </div>
  );
}

function WaitingView({
  view,
  flow,
  locale,
}: {
  view: Extract<DeviceLoginView, { step: "waiting" }>;
  flow: DeviceLoginFlow;
  locale: Locale;
}) {
  return (
    <div className="auth-device" data-testid="vorsanta-login-waiting">
      {view.userCode !== "" && (
        <>
          <p className="auth-sub">{translate(locale, "login.code")}</p>
          <p className="auth-code" data-testid="vorsanta-login-code">
            {view.userCode}
          </p>
          <a className="auth-btn primary" data-testid="vorsanta-login-open" href={view.verifyUrl} target="_blank" rel="noopener noreferrer">
            {translate(locale, "login.open")}
          </a>
          <button
            type="button"
            className="auth-btn"
            data-testid="vorsanta-login-copy"
            onClick={() => void flow.copy((text) => navigator.clipboard.writeText(text))}
          >
            {translate(locale, view.copied ? "login.copied" : "login.copy")}
          </button>
        </>
      )}
      <p className="auth-sub">{translate(locale, "login.waiting")}</p>
      <button type="button" className="auth-btn" onClick={() => flow.cancel()}>
        {translate(locale, "login.cancel")}
      </button>
    </div>
  );
}

/** One flow for the panel's lifetime, wired to the page's REST helper, shell and telemetry. */
function usePageFlow(onDone: DeviceLoginPanelProps["onDone"]): DeviceLoginFlow {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const latestOnDone = useRef(onDone);
  useEffect(() => {
    latestOnDone.current = onDone;
  });
  const [flow] = useState(
    () =>
      new DeviceLoginFlow({
        start: () => startDeviceLogin(api.post),
        poll: (deviceCode, proof) => pollDeviceLogin(deviceCode, proof, api.post),
        sleep: abortableSleep,
        now: () => Date.now(),
        inShell: () => isInShell(),
        openExternal: (url) => {
          const bridge = shellBridge();
          if (bridge !== null) void openServerAddress(bridge, url);
        },
        track: trackFeature,
        reportCrash: (name, message) => reportCrash("error", name, message, ""),
        storeToken: (token) => storeSessionToken(token, sessionMode(), tokenStore),
        refreshMe: () => queryClient.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
        texts: {
          expired: () => translate(currentLocale(), "login.expired"),
          denied: () => translate(currentLocale(), "login.denied"),
          error: (code) => localizedError(code, currentLocale()),
        },
        onDone: (workspaceId) => latestOnDone.current(workspaceId),
      }),
  );
  return flow;
}
