import { useQuery, useQueryClient } from "@tanstack/react-query";
import { RegistrySection } from "../automation/index.ts";
import { Button, failureText } from "../ui/index.ts";
import { useActionIgnoringFailure, useClientDeps, useIsSpectator } from "../state/index.ts";
import { PageHeader } from "./PageHeader.tsx";
import { browserDialogs, type PlatformDialogs } from "./platformDialogs.ts";
import { ACTIVE_RUNS_POLL_MS, platformQueries } from "./platformQueries.ts";
import { controlRequest, RUN_CONTROLS, runLine, type ActiveRun, type RunAction } from "./runControl.ts";
import "./platform.css";

export interface RunControlSectionProps {
  /** How often the list is refetched. */
  pollMs?: number;
  dialogs?: PlatformDialogs;
}

/** The active agent and workflow runs with their claim, steer, follow-up, extend and cancel controls. */
export function RunControlSection({ pollMs = ACTIVE_RUNS_POLL_MS, dialogs = browserDialogs }: RunControlSectionProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(platformQueries.activeRuns(api.get, pollMs));
  const { pending, run: track } = useActionIgnoringFailure();

  const control = (run: ActiveRun, action: RunAction, label: string) => {
    const request = controlRequest(run, action, dialogs);
    if (request === null) return;
    void track(run.id, async () => {
      try {
        await api.post(request.path, request.body);
      } catch (error) {
        dialogs.alert(failureText(label, error));
      }
      await client.invalidateQueries({ queryKey: platformQueries.activeRuns().queryKey });
    });
  };

  const runs = query.data ?? [];
  return (
    <RegistrySection
      label="Run control"
      head={
        <PageHeader
          title="Cancellable and steerable runs"
          description="Active agent and workflow runs have persisted ownership, cancel, steer, queued follow-up, and timeout-extension controls. Cancellation is checked before any returned action can be applied."
        />
      }
      loading={query.isPending}
      loadingText="Loading runs…"
      emptyText="No active runs."
      items={runs}
      renderItem={(run) => (
        <article key={`${run.type}:${run.id}`} className="auto-card run-card" data-testid="active-run">
          <div className="run-main">
            <span className="tag">{run.type}</span>
            <div className="run-text">
              <h3>{run.name}</h3>
              <p className="muted mono run-line">{runLine(run)}</p>
            </div>
          </div>
          {!spectator && (
            <div className="run-controls">
              {RUN_CONTROLS.map(({ action, label }) => (
                <Button
                  key={action}
                  className={action === "cancel" ? "run-cancel" : undefined}
                  disabled={pending.has(run.id)}
                  onClick={() => control(run, action, label)}
                >
                  {label}
                </Button>
              ))}
            </div>
          )}
        </article>
      )}
    />
  );
}
