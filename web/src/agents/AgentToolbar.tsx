import { Download, FlaskConical, Pause, Play, Zap } from "lucide-react";
import { apiPath } from "../api/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import "./agentPage.css";

const REFRESH_AFTER_BEAT_MS = 2000;

export interface AgentToolbarProps {
  agentId: string;
  handle: string;
  paused: boolean;
  readOnly: boolean;
  refresh: () => void;
}

function download(text: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: "application/yaml" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.click();
  URL.revokeObjectURL(url);
}

/** Heartbeats, pausing and the YAML export of one agent. */
export function AgentToolbar({ agentId, handle, paused, readOnly, refresh }: AgentToolbarProps) {
  const { api } = useClientDeps();
  // One at a time, without a message: the buttons become usable again and the refreshed agent shows its state.
  const action = useSave({
    mutationFn: ({ path }: { path: string; refreshAfterMs: number }) => api.post(path),
    onSettled: (_data, _error, { refreshAfterMs }) => {
      if (refreshAfterMs === 0) refresh();
      else setTimeout(refresh, refreshAfterMs);
    },
  });
  const running = action.busy;
  const act = (path: string, refreshAfterMs: number) => action.run({ path, refreshAfterMs });

  const exportYaml = async () => {
    try {
      download(await api.getText(apiPath`/agents/${agentId}/export`), `agent-${handle}.yaml`);
    } catch {
      // No message; the button stays usable.
    }
  };

  return (
    <div className="agent-toolbar">
      {!readOnly && (
        <>
          <Button
            shrinkOnPress
            title="Synthetic test trigger — smoke-tests the bridge and prompt pipeline"
            disabled={running}
            onClick={() => void act(apiPath`/agents/${agentId}/test`, REFRESH_AFTER_BEAT_MS)}
          >
            <FlaskConical size={14} aria-hidden="true" />
            Test heartbeat
          </Button>
          <Button
            shrinkOnPress
            title="Fire a real scheduled beat right now — same trigger the cron uses"
            disabled={running}
            onClick={() => void act(apiPath`/agents/${agentId}/run-heartbeat`, REFRESH_AFTER_BEAT_MS)}
          >
            <Zap size={14} aria-hidden="true" />
            Run heartbeat
          </Button>
          <Button
            shrinkOnPress
            title={paused ? "Resume scheduled heartbeats" : "Pause scheduled heartbeats"}
            disabled={running}
            onClick={() => void act(paused ? apiPath`/agents/${agentId}/resume` : apiPath`/agents/${agentId}/pause`, 0)}
          >
            {paused ? <Play size={14} aria-hidden="true" /> : <Pause size={14} aria-hidden="true" />}
            {paused ? "Resume" : "Pause"}
          </Button>
        </>
      )}
      <Button shrinkOnPress title="Download this agent's definition as reviewable YAML (agent-as-code)" onClick={() => void exportYaml()}>
        <Download size={14} aria-hidden="true" />
        Export YAML
      </Button>
    </div>
  );
}
