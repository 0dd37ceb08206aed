import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { LabeledField, RegistrySection, useAddForm } from "../automation/index.ts";
import { useClientDeps, useIsSpectator, useSave } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import {
  canSaveDecision,
  correctionForm,
  DECISION_KINDS,
  decisionBody,
  INITIAL_DECISION_FORM,
  type DecisionForm,
  type DecisionKind,
  type DecisionRecord,
} from "./decisionRules.ts";
import { PageHeader } from "./PageHeader.tsx";
import { platformQueries } from "./platformQueries.ts";
import "./platform.css";

export interface DecisionsSectionProps {
  /** How a refused provenance is reported; the browser's alert by default. */
  alert?: (text: string) => void;
}

/** The decision memory: records, their corrections and the superseded ones, faded. */
export function DecisionsSection({ alert = (text) => window.alert(text) }: DecisionsSectionProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(platformQueries.decisions(api.get));
  const adding = useAddForm<DecisionForm>(INITIAL_DECISION_FORM);
  const { form, edit } = adding;
  const [target, setTarget] = useState<string | null>(null);
  // A failed save leaves the form open as it was.
  const decision = useSave({
    mutationFn: ({ body, correcting }: { body: unknown; correcting: string | null }) =>
      api.post(correcting === null ? "/decisions/observe" : apiPath`/decisions/${correcting}/correct`, body),
    onSuccess: async () => {
      adding.setOpen(false);
      adding.replace(INITIAL_DECISION_FORM);
      setTarget(null);
      await client.invalidateQueries({ queryKey: platformQueries.decisions().queryKey });
    },
  });
  const saving = decision.busy;

  const save = () => {
    const body = decisionBody(form, target !== null);
    if (!body.ok) alert(body.error);
    else void decision.run({ body: body.value, correcting: target });
  };

  const correct = (record: DecisionRecord) => {
    adding.replace(correctionForm(record));
    setTarget(record.id);
    adding.setOpen(true);
  };

  const records = query.data?.decisions ?? [];
  return (
    <RegistrySection
      label="Decisions"
      head={
        <PageHeader
          title="Decision and precedent memory"
          description="An inspectable observer/reflector record of choices, alternatives, policies, exceptions, and steers. Corrections preserve the superseded record and its provenance."
          action={
            spectator ? undefined : (
              <Button
                variant="primary"
                onClick={() => {
                  setTarget(null);
                  adding.toggle();
                }}
              >
                Record decision
              </Button>
            )
          }
        />
      }
      loading={query.isPending}
      loadingText="Loading decisions…"
      emptyText="No decisions recorded yet."
      items={records}
      renderItem={(record) => {
        const active = record.status === "active";
        const alternatives = record.alternativesJson;
        return (
          <article
            key={record.id}
            className={active ? "auto-card decision-card" : "auto-card decision-card superseded"}
            data-testid="decision-card"
          >
            <header className="decision-head">
              <span className="tag">{record.kind}</span>
              <h3>{record.title}</h3>
              <span className="muted decision-source">
                {record.source} · {record.status}
              </span>
            </header>
            <p className="decision-text">{record.decision}</p>
            {record.rationale !== "" && <p className="muted">Why: {record.rationale}</p>}
            {alternatives.length > 0 && <p className="muted">Alternatives: {alternatives.join(" · ")}</p>}
            {active && !spectator && <Button onClick={() => correct(record)}>Correct with provenance</Button>}
          </article>
        );
      }}
    >
      {adding.open && (
        <form
          className="auto-card auto-form decision-form"
          onSubmit={(event) => {
            event.preventDefault();
            save();
          }}
        >
          <LabeledField label="Kind">
            <select
              className="input"
              aria-label="Decision type"
              value={form.kind}
              onChange={(event) => edit({ kind: event.target.value as DecisionKind })}
            >
              {DECISION_KINDS.map((kind) => (
                <option key={kind} value={kind}>
                  {kind}
                </option>
              ))}
            </select>
          </LabeledField>
          <LabeledField label="Decision title">
            <input
              className="input"
              aria-label="Decision title"
              value={form.title}
              onChange={(event) => edit({ title: event.target.value })}
            />
          </LabeledField>
          <div className="decision-wide">
            <LabeledField label="What was decided?">
              <textarea
                className="input"
                aria-label="Decision"
                value={form.decision}
                onChange={(event) => edit({ decision: event.target.value })}
              />
            </LabeledField>
          </div>
          <LabeledField label="Why?">
            <textarea
              className="input"
              aria-label="Rationale"
              value={form.rationale}
              onChange={(event) => edit({ rationale: event.target.value })}
            />
          </LabeledField>
          <LabeledField label="Alternatives, one per line">
            <textarea
              className="input"
              aria-label="Alternatives"
              value={form.alternatives}
              onChange={(event) => edit({ alternatives: event.target.value })}
            />
          </LabeledField>
          <div className="decision-wide">
            <LabeledField label="Provenance (JSON)">
              <textarea
                className="input mono"
                aria-label="Provenance"
                spellCheck={false}
                value={form.provenance}
                onChange={(event) => edit({ provenance: event.target.value })}
              />
            </LabeledField>
          </div>
          <div className="auto-form-actions decision-wide">
            <Button type="submit" variant="primary" disabled={!canSaveDecision(form) || saving}>
              {target === null ? "Save memory" : "Save correction"}
            </Button>
          </div>
        </form>
      )}
    </RegistrySection>
  );
}
