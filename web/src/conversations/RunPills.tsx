import { useNow, useUiStore } from "../state/index.ts";
import { RUN_PILL_REFRESH_MS, runsShownUntil, shownFailures, shownRuns } from "./runPills.ts";
import "./runPills.css";

export interface RunPillsProps {
  conversationId: string;
}

/** The agents working right now and the runs that just failed, under the message list. */
export function RunPills({ conversationId }: RunPillsProps) {
  const agentRuns = useUiStore((state) => state.agentRuns);
  const recentFailures = useUiStore((state) => state.recentFailures);
  const directory = useUiStore((state) => state.directory);
  // Phases and seconds move only while a run is still shown.
  const now = useNow(RUN_PILL_REFRESH_MS, runsShownUntil(agentRuns));

  const runs = shownRuns(agentRuns, directory, now);
  const failures = shownFailures(recentFailures, directory, conversationId);
  if (runs.length === 0 && failures.length === 0) return null;
  return (
    <div className="run-pills">
      {runs.map((run) => (
        <div key={run.runId} className="thinking-pill">
          <span className="pres agent working" aria-hidden="true" />
          <span>
            <b>{run.name}</b> is {run.phase} <span className="thinking-pill-time">· {run.seconds}s</span>
          </span>
        </div>
      ))}
      {failures.map((failure) => (
        <div key={failure.runId} className="thinking-pill failed">
          <span>
            ⚠️ <b>{failure.name}</b> {failure.text}
          </span>
        </div>
      ))}
    </div>
  );
}
