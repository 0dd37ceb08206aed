import { Check, ChevronDown, ChevronUp, X } from "lucide-react";
import { useState } from "react";
import { Link } from "react-router";
import { currentLocale, translate, type OnboardingState, type OnboardingStep } from "../i18n/index.ts";
import { Button } from "../ui/index.ts";

/** The parts of the getting-started checklist the card reads. */
export type GettingStartedState = Pick<
  OnboardingState,
  "ready" | "dismissed" | "complete" | "steps" | "doneCount" | "agent" | "addAgent" | "dismiss"
>;

export interface GettingStartedCardProps {
  state: GettingStartedState;
  /** Puts a text into the composer. */
  onPrefill: (text: string) => void;
}

/** Whether the card shows: the checklist is known, not hidden and not yet complete. */
export function gettingStartedVisible(state: Pick<GettingStartedState, "ready" | "dismissed" | "complete">): boolean {
  return state.ready && !state.dismissed && !state.complete;
}

type Translate = (key: string, values?: Record<string, string>) => string;

interface StepActionProps {
  step: OnboardingStep;
  state: GettingStartedState;
  t: Translate;
  onPrefill: (text: string) => void;
}

function StepAction({ step, state, t, onPrefill }: StepActionProps) {
  switch (step.id) {
    case "agent":
      return (
        <Link className="gs-action" to={state.addAgent.href}>
          {state.addAgent.label}
        </Link>
      );
    case "hello": {
      const agent = state.agent;
      if (agent === null) return <span className="gs-status">{t("gs.needAgent")}</span>;
      return (
        <button type="button" className="gs-action" onClick={() => onPrefill(t("gs.prefill", { handle: agent.handle }))}>
          {t("gs.mention", { handle: agent.handle })}
        </button>
      );
    }
    case "task":
      return (
        <Link className="gs-action" to="/board">
          {t("gs.openBoard")}
        </Link>
      );
    case "invite":
      return (
        <Link className="gs-action" to="/members">
          {t("gs.members")}
        </Link>
      );
  }
}

/** The checklist that greets a new workspace in its first channel. */
export function GettingStartedCard({ state, onPrefill }: GettingStartedCardProps) {
  const [expanded, setExpanded] = useState(true);
  if (!gettingStartedVisible(state)) return null;

  const locale = currentLocale();
  const t: Translate = (key, values) => translate(locale, key, values);

  return (
    <section className="gs" aria-label="Getting started">
      <div className="gs-head">
        <div className="gs-intro">
          <div className="gs-title">{t("gs.title")}</div>
          <p className="gs-sub">
            {t("gs.sub")}{" "}
            <Link className="gs-how" to="/welcome">
              {t("gs.how")}
            </Link>
          </p>
        </div>
        <span className="gs-progress">
          {state.doneCount}/{state.steps.length}
        </span>
        <Button
          variant="icon"
          title={t(expanded ? "gs.collapse" : "gs.expand")}
          aria-label={t(expanded ? "gs.collapse" : "gs.expand")}
          aria-expanded={expanded}
          onClick={() => setExpanded(!expanded)}
        >
          {expanded ? <ChevronUp size={16} aria-hidden="true" /> : <ChevronDown size={16} aria-hidden="true" />}
        </Button>
        <Button variant="icon" title={t("gs.hide")} aria-label={t("gs.hide")} onClick={state.dismiss}>
          <X size={16} aria-hidden="true" />
        </Button>
      </div>
      {expanded && (
        <ol className="gs-steps">
          {state.steps.map((step, index) => (
            <li key={step.id} className={step.done ? "gs-step done" : "gs-step"}>
              <span className="gs-num">{step.done ? <Check size={12} aria-label="Done" /> : index + 1}</span>
              <div className="gs-step-body">
                <div className="gs-step-title">{step.title}</div>
                {!step.done && <div className="gs-why">{step.why}</div>}
                {(step.done || step.id === "agent") && step.status !== undefined && <div className="gs-status">{step.status}</div>}
                {!step.done && <StepAction step={step} state={state} t={t} onPrefill={onPrefill} />}
              </div>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
