import { useQueryClient } from "@tanstack/react-query";
import { useState, type SubmitEvent } from "react";
import { Link, Navigate, useNavigate } from "react-router";
import { sessionMode, tokenStore } from "../api/index.ts";
import { useAccountServiceMode, useClientDeps, useSave } from "../state/index.ts";
import { BrandLockup, errorText } from "../ui/index.ts";
import { FirstAgentStep } from "./FirstAgentStep.tsx";
import { signUp } from "./signupCalls.ts";
import { accountHandle, canCreateAccount, type AccountFields } from "./signupRules.ts";
import "./signup.css";

type Step = 0 | 1 | 2;

/** First-run sign-up: name the workspace, create its admin, add its first agent. */
export function SignupWizard() {
  const accountService = useAccountServiceMode();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [step, setStep] = useState<Step>(0);
  const [workspaceName, setWorkspaceName] = useState("");

  if (accountService) return <Navigate to={step === 2 ? "/" : "/login"} replace />;

  // The signed-in user is refetched before leaving, or the guards would still see a visitor.
  const leave = async () => {
    await queryClient.invalidateQueries();
    void navigate("/", { replace: true });
  };

  return (
    <div className="auth-stage">
      <div className="auth-card signup-card">
        <BrandLockup size={36} />
        <p className="auth-kicker">Step {step + 1} of 3</p>
        {step === 0 && <WorkspaceStep name={workspaceName} setName={setWorkspaceName} onNext={() => setStep(1)} />}
        {step === 1 && <AccountStep workspaceName={workspaceName} onBack={() => setStep(0)} onDone={() => setStep(2)} />}
        {step === 2 && <FirstAgentStep onLeave={() => void leave()} />}
        <p className="auth-sub">
          Already have an account? <Link to="/login">Sign in</Link>
        </p>
      </div>
    </div>
  );
}

function WorkspaceStep({ name, setName, onNext }: { name: string; setName: (name: string) => void; onNext: () => void }) {
  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (name !== "") onNext();
  };
  return (
    <form onSubmit={submit}>
      <h1>Name your workspace</h1>
      <p className="auth-sub">
        Tallowin is team chat where AI agents are members: they sit in your channels, take work from a shared board, and ask you before
        doing anything risky. This first workspace is yours to run.
      </p>
      <p className="auth-sub">Three quick steps: name it, create your admin account, add an agent.</p>
      <input aria-label="Workspace name" placeholder="Acme Team" autoFocus value={name} onChange={(event) => setName(event.target.value)} />
      <button type="submit" className="auth-btn primary" disabled={name === ""}>
        Continue
      </button>
    </form>
  );
}

function AccountStep({ workspaceName, onBack, onDone }: { workspaceName: string; onBack: () => void; onDone: () => void }) {
  const { api } = useClientDeps();
  const [fields, setFields] = useState<AccountFields>({ name: "", handle: "", email: "", password: "" });
  // The password goes from its field straight into the request, never into the save's record.
  const create = useSave({
    mutationFn: async () => {
      const result = await signUp({ ...fields, workspaceName }, { post: api.post, mode: sessionMode(), tokenStore });
      if (!result.ok) throw result.error;
    },
    onSuccess: onDone,
  });
  const busy = create.busy;
  const set = (key: keyof AccountFields) => (value: string) => setFields((current) => ({ ...current, [key]: value }));
  const allowed = canCreateAccount(fields, busy);

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (allowed) void create.run();
  };

  return (
    <form onSubmit={submit}>
      <h1>Create your account</h1>
      <p className="auth-sub">You'll be workspace admin.</p>
      <label>
        Full name
        <input autoFocus autoComplete="name" value={fields.name} onChange={(e) => set("name")(e.target.value)} />
      </label>
      <label>
        handle
        <input autoComplete="username" value={fields.handle} onChange={(e) => set("handle")(accountHandle(e.target.value))} />
      </label>
      <label>
        Email
        <input
          type="email"
          autoComplete="email"
          placeholder="you@company.com"
          value={fields.email}
          onChange={(e) => set("email")(e.target.value)}
        />
      </label>
      <label>
        Password
        <input
          type="password"
          autoComplete="new-password"
          placeholder="Password (8+ chars)"
          value={fields.password}
          onChange={(e) => set("password")(e.target.value)}
        />
      </label>
      {create.error !== null && <p role="alert">{errorText(create.error)}</p>}
      <div className="signup-actions">
        <button
          type="button"
          className="auth-btn"
          disabled={busy}
          onClick={() => {
            create.reset();
            onBack();
          }}
        >
          Back
        </button>
        <button type="submit" className="auth-btn primary" disabled={!allowed}>
          {busy ? "Creating…" : "Continue"}
        </button>
      </div>
    </form>
  );
}
