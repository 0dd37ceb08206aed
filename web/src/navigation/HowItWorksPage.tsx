import { Bot, Check, Gauge, KanbanSquare, Megaphone, ShieldCheck, Wallet, type LucideIcon } from "lucide-react";
import { Link } from "react-router";
import { currentLocale, useOnboarding, type OnboardingState } from "../i18n/index.ts";
import { useIsSpectator } from "../state/index.ts";
import { Button, ButtonLink } from "../ui/index.ts";
import { howItWorksContent, type ConceptIcon, type HowItWorksText } from "./howItWorksContent.ts";
import { stepAction, type StepContext } from "./stepAction.ts";
import "./howItWorks.css";

const conceptIcons: Readonly<Record<ConceptIcon, LucideIcon>> = {
  bot: Bot,
  call: Megaphone,
  wallet: Wallet,
  valve: Gauge,
  board: KanbanSquare,
  safety: ShieldCheck,
};

function FirstRun({ text, onboarding, context }: { text: HowItWorksText; onboarding: OnboardingState; context: StepContext }) {
  const { steps, doneCount, dismissed, complete, restore } = onboarding;
  return (
    <section className="hiw-section">
      <div className="hiw-section-head">
        <h2>{text.firstRun}</h2>
        <span className="hiw-progress">{text.doneOf(doneCount, steps.length)}</span>
      </div>
      <ol className="gs-steps standalone">
        {steps.map((step, index) => {
          const action = stepAction(step, context);
          return (
            <li key={step.id} className={step.done ? "gs-step done" : "gs-step"}>
              <span className="gs-step-num" aria-hidden="true">
                {step.done ? <Check size={13} /> : index + 1}
              </span>
              <div className="gs-step-body">
                <div className="gs-step-title">{step.title}</div>
                <div className="gs-step-why">{step.why}</div>
                {step.status !== undefined && <div className="gs-step-status">{step.status}</div>}
                {action?.kind === "link" && (
                  <ButtonLink to={action.to} variant={action.primary ? "primary" : "secondary"}>
                    {action.label}
                  </ButtonLink>
                )}
                {action?.kind === "status" && <div className="gs-step-status">{action.text}</div>}
              </div>
            </li>
          );
        })}
      </ol>
      {dismissed && !complete && <Button onClick={restore}>{text.showChecklist}</Button>}
    </section>
  );
}

/** The how-it-works page: the team model in six cards, the first-run checklist and where things are. */
export function HowItWorksPage() {
  const locale = currentLocale();
  const text = howItWorksContent[locale];
  const spectating = useIsSpectator();
  const onboarding = useOnboarding();
  const context: StepContext = {
    locale,
    agent: onboarding.agent,
    firstChannelId: onboarding.firstChannelId,
    addAgent: onboarding.addAgent,
  };

  return (
    <div className="hiw-page">
      <div className="hiw-kicker">{text.kicker}</div>
      <h1 className="hiw-title">{text.title}</h1>
      <p className="hiw-lead">{text.lead}</p>
      <div className="gs-grid">
        {text.concepts.map((concept) => {
          const Icon = conceptIcons[concept.icon];
          return (
            <article key={concept.icon} className="hiw-card">
              <div className="hiw-card-head">
                <Icon size={16} aria-hidden="true" />
                <span>{concept.title}</span>
              </div>
              <p>{concept.body}</p>
            </article>
          );
        })}
      </div>
      {!spectating && <FirstRun text={text} onboarding={onboarding} context={context} />}
      <section className="hiw-section">
        <h2>{text.whereTitle}</h2>
        <ul className="gs-where">
          {text.where.map((entry) => (
            <li key={entry.to}>
              <Link to={entry.to} className="gs-link">
                {entry.label}
              </Link>
              {" — "}
              {entry.body}
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
