import { useServerDraft, type SaveOutcome } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import type { ModelRoute } from "./connectorRecords.ts";
import { canSaveRoute, routeFields, tierLabel, type RouteFields } from "./modelRouting.ts";
import "./automation.css";

export interface RouteTierCardProps {
  tier: string;
  route: ModelRoute | undefined;
  spectator: boolean;
  saving: boolean;
  /** Saves the tier's route; a failure leaves the fields as typed. */
  onSave: (fields: RouteFields) => Promise<SaveOutcome<unknown>>;
}

const PRICES: readonly { key: keyof RouteFields; label: string }[] = [
  { key: "inputCostPerMtok", label: "Input $/M" },
  { key: "outputCostPerMtok", label: "Output $/M" },
  { key: "cachedInputCostPerMtok", label: "Cached $/M" },
];

/** One workload tier's provider, model and prices on a single row; it follows the stored route until edited. */
export function RouteTierCard({ tier, route, spectator, saving, onSave }: RouteTierCardProps) {
  const draft = useServerDraft(routeFields(route), { run: onSave });
  const fields = draft.value;
  const edit = (key: keyof RouteFields, value: string) => draft.edit((current) => ({ ...current, [key]: value }));
  return (
    <div className="auto-card route-fit">
      <div className="route-card" data-testid={`route-${tier}`}>
        <div className="route-tier">
          <strong>{tierLabel(tier)}</strong>
          <span className="muted">routing tier</span>
        </div>
        <label className="labeled-field">
          <span className="labeled-field-label">Provider</span>
          <input
            className="input"
            placeholder="openai"
            aria-label={`${tier} provider`}
            value={fields.provider}
            onChange={(event) => edit("provider", event.target.value)}
          />
        </label>
        <label className="labeled-field">
          <span className="labeled-field-label">Model</span>
          <input
            className="input"
            placeholder="model id"
            aria-label={`${tier} model`}
            value={fields.model}
            onChange={(event) => edit("model", event.target.value)}
          />
        </label>
        {PRICES.map(({ key, label }) => (
          <label key={key} className="labeled-field">
            <span className="labeled-field-label">{label}</span>
            <input
              className="input"
              type="number"
              min={0}
              step="any"
              aria-label={`${tier} ${label}`}
              value={fields[key]}
              onChange={(event) => edit(key, event.target.value)}
            />
          </label>
        ))}
        {spectator ? (
          <span />
        ) : (
          <Button variant="primary" disabled={!canSaveRoute(fields) || saving} onClick={() => void draft.submit()}>
            Save
          </Button>
        )}
      </div>
    </div>
  );
}
