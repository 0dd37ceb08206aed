import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState, type SubmitEvent } from "react";
import { Link, useNavigate, useParams } from "react-router";
import { sessionMode, tokenStore } from "../api/index.ts";
import { DeviceLoginPanel, loginMode } from "../auth/index.ts";
import { currentLocale, translate } from "../i18n/index.ts";
import { sessionQueries, useClientDeps, useSave } from "../state/index.ts";
import { BrandLockup, errorText } from "../ui/index.ts";
import { invitePanel, type AccountModelState, type InvitePreview } from "./invitePanel.ts";
import { signOutForInvite } from "./inviteSignOut.ts";
import { acceptInvite, acceptInviteAsSelf, inviteQuery } from "./signupCalls.ts";
import { accountHandle } from "./signupRules.ts";
import "./signup.css";

function accountModel(mode: ReturnType<typeof loginMode>): AccountModelState {
  if (mode === "vorsanta") return "vorsanta";
  return mode === "pending" ? "pending" : "local";
}

/** Joins a workspace by invitation: with a new account, or as the person already signed in. */
export function InvitePage() {
  const { token = "" } = useParams();
  const { api } = useClientDeps();
  const config = useQuery(sessionQueries.authConfig(api.get));
  const preview = useQuery(inviteQuery(token, api.get));
  const [actionError, setActionError] = useState<string | null>(null);
  const data = preview.data;
  const panel = invitePanel(data, accountModel(loginMode(config)));
  const error = actionError ?? (preview.isError ? errorText(preview.error) : null);

  return (
    <div className="auth-stage">
      <div className="auth-card invite-card">
        <BrandLockup size={36} />
        <h1>{data?.workspace ? `Join ${data.workspace.name}` : "Join workspace"}</h1>
        {data !== undefined && (
          <p className="auth-sub">
            Invitation for <strong>{data.emailHint}</strong>
            {data.workspace !== undefined && (
              <>
                {" · workspace "}
                <code>@{data.workspace.handle}</code>
              </>
            )}
          </p>
        )}
        {error !== null && <p role="alert">{error}</p>}
        {data !== undefined && panel !== null && (
          <InvitePanelView panel={panel} preview={data} token={token} onError={setActionError} reload={() => void preview.refetch()} />
        )}
      </div>
    </div>
  );
}

interface PanelProps {
  panel: NonNullable<ReturnType<typeof invitePanel>>;
  preview: InvitePreview;
  token: string;
  onError: (text: string | null) => void;
  reload: () => void;
}

function InvitePanelView({ panel, preview, token, onError, reload }: PanelProps) {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const reportTo = { onMutate: () => onError(null), onError: (error: Error) => onError(errorText(error)) };
  /** Signs out once, then goes on; a failure shows its sentence and the page stays. */
  const signOut = useSave({
    ...reportTo,
    mutationFn: async (_next: () => void) => {
      const result = await signOutForInvite({
        post: api.post,
        storage: () => window.localStorage,
        refreshMe: () => queryClient.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
      });
      if (!result.ok) throw result.error;
    },
    onSuccess: (_data, next) => next(),
  });
  const join = useSave({
    ...reportTo,
    mutationFn: async () => {
      const result = await acceptInviteAsSelf(token, api.post);
      if (!result.ok) throw result.error;
    },
    onSuccess: async () => {
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
        queryClient.invalidateQueries({ queryKey: sessionQueries.workspacesKey }),
      ]);
      void navigate("/", { replace: true });
    },
  });
  const busy = join.busy;
  const signingOut = signOut.busy;
  const viewerEmail = preview.viewer?.email ?? "";
  const workspaceName = preview.workspace?.name;
  const signOutLabel = (idle: string) => (signingOut ? translate(currentLocale(), "invite.signingOut") : idle);
  const signOutThen = (next: () => void) => signOut.run(next);
  const joinAsSelf = () => join.run();

  switch (panel) {
    case "member":
      return (
        <div className="invite-panel">
          <p>
            You're already a member of this workspace as <strong>{viewerEmail}</strong>.
          </p>
          <Link className="auth-btn primary" to="/">
            Go to workspace
          </Link>
        </div>
      );
    case "join-as-self":
      return (
        <div className="invite-panel">
          <p>
            Signed in as <strong>{viewerEmail}</strong>.
          </p>
          <button type="button" className="auth-btn primary" disabled={busy} onClick={() => void joinAsSelf()}>
            {busy ? "Joining…" : workspaceName ? `Join ${workspaceName}` : "Join workspace"}
          </button>
          <p className="auth-sub">
            Want to sign up a different account instead?{" "}
            <button
              type="button"
              className="signup-link"
              disabled={signingOut}
              onClick={() => void signOutThen(() => window.location.reload())}
            >
              {signOutLabel("Sign out")}
            </button>
          </p>
        </div>
      );
    case "other-email":
      return (
        <div className="invite-panel">
          <p>This invite was sent to {preview.emailHint}. Sign in with that email address to accept it.</p>
          <button
            type="button"
            className="auth-btn primary"
            disabled={signingOut}
            onClick={() => void signOutThen(() => void navigate("/login", { replace: true }))}
          >
            {signOutLabel("Sign in with invited email")}
          </button>
        </div>
      );
    case "vorsanta-signin":
      return (
        <div className="invite-panel" data-testid="invite-vorsanta-signin">
          <p>
            Sign in with your Vorsanta account to join. Use the account for <strong>{preview.emailHint}</strong> — the address this invite
            was sent to.
          </p>
          <DeviceLoginPanel onDone={reload} />
        </div>
      );
    case "join-form":
      return <JoinForm token={token} emailHint={preview.emailHint} onError={onError} />;
  }
}

function JoinForm({ token, emailHint, onError }: { token: string; emailHint: string; onError: (text: string | null) => void }) {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [email, setEmail] = useState("");
  const [name, setName] = useState("");
  const [handle, setHandle] = useState("");
  const [password, setPassword] = useState("");
  // The password goes from its field straight into the request, never into the save's record.
  const join = useSave({
    onMutate: () => onError(null),
    mutationFn: async () => {
      const result = await acceptInvite(token, { email, name, handle, password }, { post: api.post, mode: sessionMode(), tokenStore });
      if (!result.ok) throw result.error;
    },
    onError: (error) => onError(errorText(error)),
    onSuccess: async () => {
      await queryClient.invalidateQueries({ queryKey: sessionQueries.me().queryKey });
      void navigate("/", { replace: true });
    },
  });
  const busy = join.busy;

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    void join.run();
  };

  return (
    <form onSubmit={submit}>
      <input
        type="email"
        aria-label="Email"
        autoComplete="email"
        placeholder={`Invited email (${emailHint})`}
        required
        value={email}
        onChange={(e) => setEmail(e.target.value)}
      />
      <label>
        Full name
        <input autoComplete="name" value={name} onChange={(e) => setName(e.target.value)} />
      </label>
      <label>
        handle
        <input autoComplete="username" value={handle} onChange={(e) => setHandle(accountHandle(e.target.value))} />
      </label>
      <label>
        Password
        <input
          type="password"
          autoComplete="new-password"
          placeholder="Password (8+ chars)"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
        />
      </label>
      <button type="submit" className="auth-btn primary" disabled={busy}>
        {busy ? "Joining…" : "Join workspace"}
      </button>
      <p className="auth-sub">
        Already have an account? <Link to="/login">Sign in</Link> first, then reopen this invite link.
      </p>
    </form>
  );
}
