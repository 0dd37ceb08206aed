import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "../state/index.ts";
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

export interface HeartbeatSectionProps {
  agentId: string;
  intervalSec: number;
  readOnly: boolean;
  onSaved: () => void;
}

/** How often the agent's scheduled heartbeat may fire. */
export function HeartbeatSection({ agentId, intervalSec, readOnly, onSaved }: HeartbeatSectionProps) {
  const { api } = useClientDeps();
  const [choice, setChoice] = useState(() => (heartbeatPreset(intervalSec) ? String(intervalSec) : CUSTOM));
  const [custom, setCustom] = useState(String(intervalSec));
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<string | null>(null);

  const save = async (seconds: number) => {
    if (!heartbeatInBounds(seconds)) {
      setMessage(HEARTBEAT_BOUNDS_TEXT);
      return;
    }
    setSaving(true);
    setMessage(null);
    try {
      await api.patch(apiPath`/agents/${agentId}`, { heartbeatIntervalSec: seconds });
      onSaved();
    } catch (failure) {
      setMessage(saveErrorText(failure));
    } finally {
      setSaving(false);
    }
  };

  const choose = (value: string) => {
    setChoice(value);
    if (value !== CUSTOM) void save(Number(value));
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
              onChange={(event) => setCustom(event.target.value)}
            />
            <span>sec</span>
            <button
              type="button"
              className="btn sm"
              disabled={saving || customSeconds === intervalSec}
              onClick={() => void save(customSeconds)}
            >
              {saving ? "…" : "Save"}
            </button>
          </>
        )}
      </div>
      {message !== null && (
        <p className="agent-alert" role="alert">
          {message}
        </p>
      )}
      <p className="agent-note">
        Heartbeats only fire when there's new activity in the agent's channels or open tasks. Quiet periods skip the LLM
        call entirely.
      </p>
    </div>
  );
}
