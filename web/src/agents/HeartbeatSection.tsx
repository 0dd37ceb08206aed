import { apiPath } from "../api/index.ts";
import { useClientDeps, useSave, useServerDraft } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import { saveErrorText } from "./agentPolicyRecords.ts";
import {
  HEARTBEAT_BOUNDS_TEXT,
  heartbeatInBounds,
  heartbeatPreset,
  heartbeatPresets,
  heartbeatText,
  MAX_HEARTBEAT_SEC,
  MIN_HEARTBEAT_SEC,
  readCustomSeconds,
} from "./agentPolicySettings.ts";
import "./agentPage.css";

const CUSTOM = "custom";

interface HeartbeatForm {
  /** A preset's seconds, or "custom". */
  choice: string;
  custom: string;
}

function heartbeatForm(seconds: number): HeartbeatForm {
  return { choice: heartbeatPreset(seconds) ? String(seconds) : CUSTOM, custom: String(seconds) };
}

function chosenSeconds(form: HeartbeatForm): number {
  return form.choice === CUSTOM ? readCustomSeconds(form.custom) : Number(form.choice);
}

export interface HeartbeatSectionProps {
  agentId: string;
  intervalSec: number;
  readOnly: boolean;
  onSaved: () => void;
}

/** How often the agent's scheduled heartbeat may fire; a preset is saved as it is chosen. The form follows the stored interval until edited. */
export function HeartbeatSection({ agentId, intervalSec, readOnly, onSaved }: HeartbeatSectionProps) {
  const { api } = useClientDeps();
  const save = useSave({
    mutationFn: async (form: HeartbeatForm) => {
      const seconds = chosenSeconds(form);
      // Refused before it is sent; the sentence stands as the failure's message.
      if (!heartbeatInBounds(seconds)) throw new Error(HEARTBEAT_BOUNDS_TEXT);
      await api.patch(apiPath`/agents/${agentId}`, { heartbeatIntervalSec: seconds });
    },
    onSuccess: onSaved,
  });
  const draft = useServerDraft(heartbeatForm(intervalSec), save);
  const { choice, custom } = draft.value;
  const saving = save.busy;

  const choose = (value: string) => {
    const next = { ...draft.value, choice: value };
    draft.edit(next);
    if (value !== CUSTOM) void draft.submit(next);
  };

  if (readOnly) return <p className="agent-value">{heartbeatText(intervalSec)}</p>;
  const customSeconds = readCustomSeconds(custom);

  return (
    <div className="agent-heartbeat" data-testid="agent-heartbeat">
      <div className="agent-row">
        <select
          className="agent-select"
          aria-label="Heartbeat interval"
          value={choice}
          disabled={saving}
          onChange={(event) => choose(event.target.value)}
        >
          {heartbeatPresets.map((preset) => (
            <option key={preset.seconds} value={String(preset.seconds)}>
              {preset.label}
            </option>
          ))}
          <option value={CUSTOM}>Custom…</option>
        </select>
        {choice === CUSTOM && (
          <>
            <input
              type="number"
              className="agent-number"
              min={MIN_HEARTBEAT_SEC}
              max={MAX_HEARTBEAT_SEC}
              aria-label="Heartbeat interval in seconds"
              value={custom}
              disabled={saving}
              onChange={(event) => draft.edit({ ...draft.value, custom: event.target.value })}
            />
            <span>sec</span>
            <Button disabled={saving || customSeconds === intervalSec} onClick={() => void draft.submit()}>
              {saving ? "…" : "Save"}
            </Button>
          </>
        )}
      </div>
      {save.error !== null && (
        <p className="agent-alert" role="alert">
          {saveErrorText(save.error)}
        </p>
      )}
      <p className="agent-note">
        Heartbeats only fire when there's new activity in the agent's channels or open tasks. Quiet periods skip the LLM call entirely.
      </p>
    </div>
  );
}
