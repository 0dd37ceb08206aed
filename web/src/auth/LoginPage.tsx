import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState, type SubmitEvent } from "react";
import { Link, useNavigate } from "react-router";
import { sessionMode, tokenStore } from "../api/index.ts";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { useClientDeps } from "../state/clientDeps.ts";
import { useRegistrationOpen } from "../state/sessionHooks.ts";
import { sessionQueries } from "../state/sessionQueries.ts";
import { useSave } from "../state/useSave.ts";
import { BrandLockup, errorText } from "../ui/index.ts";
import { DeviceLoginPanel } from "./DeviceLoginPanel.tsx";
import { loginMode } from "./loginMode.ts";
import { signInWithPassword } from "./passwordLogin.ts";

/** The sign-in screen: password, device login or both, as the server's account model says. */
export function LoginPage() {
  const { api } = useClientDeps();
  const config = useQuery(sessionQueries.authConfig(api.get));
  const registration = useRegistrationOpen();
  const navigate = useNavigate();
  const locale = currentLocale();
  const mode = loginMode(config);
  const local = mode === "local" || mode === "local+vorsanta";

  const onDeviceLoginDone = (workspaceId: string | null) => {
    void navigate(workspaceId === null ? "/new-team" : "/", { replace: true });
  };

  return (
    <div className="auth-stage">
      <div className="auth-card">
        <BrandLockup size={36} />
        <p className="auth-kicker">{translate(locale, "login.kicker")}</p>
        {mode === "vorsanta" && <Title title={translate(locale, "login.title")} sub={translate(locale, "login.sub")} />}
        {local && <Title title="Welcome back" sub="Sign in to your workspace." />}
        {mode === "pending" && <div data-testid="login-pending" aria-busy="true" style={{ minHeight: 160 }} />}
        {mode === "unreachable" && <Unreachable locale={locale} fetching={config.isFetching} retry={() => void config.refetch()} />}
        {mode === "vorsanta" && <DeviceLoginPanel onDone={onDeviceLoginDone} />}
        {local && <PasswordForm />}
        {mode === "local+vorsanta" && (
          <>
            <hr className="auth-rule" />
            <DeviceLoginPanel onDone={onDeviceLoginDone} />
          </>
        )}
        {local && registration.data?.open === true && (
          <p className="auth-sub">
            No workspace yet? <Link to="/signup">Create one</Link>
          </p>
        )}
      </div>
    </div>
  );
}

function Title({ title, sub }: { title: string; sub: string }) {
  return (
    <>
      <h1>{title}</h1>
      <p className="auth-sub">{sub}</p>
    </>
  );
}

function Unreachable({ locale, fetching, retry }: { locale: Locale; fetching: boolean; retry: () => void }) {
  return (
    <div data-testid="login-unreachable">
      <p role="alert">{translate(locale, "login.unreachable")}</p>
      <button type="button" className="auth-btn" disabled={fetching} onClick={retry}>
        {translate(locale, "login.tryAgain")}
      </button>
    </div>
  );
}

function PasswordForm() {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  // The password goes from its field straight into the request, never into the save's record.
  const signIn = useSave({
    mutationFn: async () => {
      const result = await signInWithPassword({ email, password }, { post: api.post, mode: sessionMode(), tokenStore });
      if (!result.ok) throw result.error;
    },
    onSuccess: async () => {
      await queryClient.invalidateQueries({ queryKey: sessionQueries.me().queryKey });
      void navigate("/", { replace: true });
    },
  });

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    void signIn.run();
  };

  return (
    <form onSubmit={submit}>
      <label>
        Email
        <input type="email" name="email" autoComplete="username" required value={email} onChange={(e) => setEmail(e.target.value)} />
      </label>
      <label>
        Password
        <input
          type="password"
          name="password"
          autoComplete="current-password"
          required
          value={password}
          onChange={(e) => setPassword(e.target.value)}
        />
      </label>
      {signIn.error !== null && <p role="alert">{errorText(signIn.error)}</p>}
      <button type="submit" className="auth-btn primary" disabled={signIn.busy}>
        Sign in
      </button>
    </form>
  );
}
