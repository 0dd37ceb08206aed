import { useEffect, useState } from "react";
import { useUiStore } from "../state/index.ts";
import { RUN_PILL_REFRESH_MS, shownFailures, shownRuns } from "./runPills";
import "./runPills.css";

export interface RunPillsProps {
  conversationId: string;
}

/** The agents working right now and the runs that just failed, under the message list. */
export function RunPills({ conversationId }: RunPillsProps) {
  const agentRuns = useUiStore((state) => state.agentRuns);
  const recentFailures = useUiStore((state) => state.recentFailures);
  const directory = useUiStore((state) => state.directory);
  const [, setTick] = useState(0);

  // eslint-disable-next-line react-hooks/purity -- the pills count from now, and the timer above draws them again
  const runs = shownRuns(agentRuns, directory, Date.now());
  const failures = shownFailures(recentFailures, directory, conversationId);
  const anything = runs.length > 0 || failures.length > 0;

  // Phases and seconds advance only through redraws, so they run while anything is shown.
  useEffect(() => {
    if (!anything) return;
    const timer = setInterval(() => setTick((tick) => tick + 1), RUN_PILL_REFRESH_MS);
    return () => clearInterval(timer);
  }, [anything]);

  if (!anything) return null;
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
