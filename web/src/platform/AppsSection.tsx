import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { EmptyState, safeProviderUrl } from "../automation/index.ts";
import { useActionIgnoringFailure, useClientDeps, useIsSpectator, useTaskArtifacts, useTasks } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import {
  appActions,
  canCreatePreview,
  htmlArtifacts,
  INITIAL_APP_FORM,
  logLines,
  type AppAction,
  type AppForm,
  type AppPreview,
} from "./apps.ts";
import { PageHeader } from "./PageHeader.tsx";
import { APPS_POLL_MS, platformQueries } from "./platformQueries.ts";
import "./platform.css";

const ACTION_LABELS: Record<AppAction, string> = { "request-publish": "Request publish", approve: "Approve", reject: "Reject" };

function actionRequest(app: AppPreview, action: AppAction): [string, unknown] {
  if (action === "request-publish") return [apiPath`/apps/${app.id}/request-publish`, {}];
  return [apiPath`/apps/${app.id}/review`, { decision: action }];
}

/** A provider address as a link that opens in a new tab, or as plain text when it may not be opened. */
function AppLink({ label, address }: { label: string; address: string | null | undefined }) {
  if (address == null || address === "") return null;
  const safe = safeProviderUrl(address);
  if (safe === null) {
    return (
      <span className="app-address" title="This address is not opened from here">
        {label}: <code>{address}</code>
      </span>
    );
  }
  return (
    <a className="app-link" href={safe} target="_blank" rel="noopener noreferrer">
      {label}
    </a>
  );
}

function taskTitles(reply: { tasks?: { id: string; title?: unknown }[] } | undefined) {
  return (reply?.tasks ?? []).map((task) => ({ id: task.id, title: typeof task.title === "string" ? task.title : task.id }));
}

export interface AppsSectionProps {
  /** How often the list is refetched. */
  pollMs?: number;
}

/** App previews of tasks' HTML deliverables, their publication and logs. */
export function AppsSection({ pollMs = APPS_POLL_MS }: AppsSectionProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(platformQueries.apps(api.get, pollMs));
  const tasks = taskTitles(useTasks().data);
  const [form, setForm] = useState<AppForm>(INITIAL_APP_FORM);
  const artifacts = htmlArtifacts(useTaskArtifacts(form.taskId === "" ? null : form.taskId).data);
  const { pending, run } = useActionIgnoringFailure();

  // Failures are not shown: a refused action changes nothing, so the list keeps its last state.
  const act = (key: string, work: () => Promise<unknown>) =>
    void run(key, async () => {
      await work();
      await client.invalidateQueries({ queryKey: platformQueries.apps().queryKey });
    });

  const create = () =>
    act("create", async () => {
      await api.post("/apps", { taskId: form.taskId, artifactId: form.artifactId, name: form.name.trim() });
      setForm((current) => ({ ...current, name: "" }));
    });

  const apps = query.data?.apps ?? [];
  return (
    <section className="auto-section" aria-label="Apps">
      <PageHeader
        title="App preview and hosting"
        description="Turn a task’s HTML artifact into a token-isolated preview. Publishing is a separate, auditable human decision; every deployment exposes immutable artifact identity, logs, and a health check."
      />
      {!spectator && (
        <div className="auto-card app-create">
          <select
            className="input"
            aria-label="App task"
            value={form.taskId}
            onChange={(event) => setForm((current) => ({ ...current, taskId: event.target.value, artifactId: "" }))}
          >
            <option value="">Choose task…</option>
            {tasks.map((task) => (
              <option key={task.id} value={task.id}>
                {task.title}
              </option>
            ))}
          </select>
          <select
            className="input"
            aria-label="HTML artifact"
            value={form.artifactId}
            onChange={(event) => setForm((current) => ({ ...current, artifactId: event.target.value }))}
          >
            <option value="">Choose HTML artifact…</option>
            {artifacts.map((artifact) => (
              <option key={artifact.id} value={artifact.id}>
                {artifact.name}
              </option>
            ))}
          </select>
          <input
            className="input"
            aria-label="App name"
            placeholder="App name"
            value={form.name}
            onChange={(event) => setForm((current) => ({ ...current, name: event.target.value }))}
          />
          <Button variant="primary" disabled={!canCreatePreview(form) || pending.has("create")} onClick={create}>
            Create preview
          </Button>
        </div>
      )}
      {query.isPending ? (
        <EmptyState text="Loading apps…" />
      ) : apps.length === 0 ? (
        <EmptyState text="No app previews yet." />
      ) : (
        <div className="auto-grid">
          {apps.map((app) => {
            const logs = logLines(app.logs);
            return (
              <article key={app.id} className="auto-card app-card" data-testid="app-card">
                <header className="decision-head">
                  <h3>{app.name}</h3>
                  <span className="tag">{app.status}</span>
                  <span className="muted app-health">{app.deployments[0]?.healthStatus ?? ""}</span>
                </header>
                <div className="app-links">
                  <AppLink label="Preview" address={app.previewUrl} />
                  {app.status === "published" && <AppLink label="Public app" address={app.publicUrl} />}
                  {appActions(app.status, spectator).map((action) => (
                    <Button
                      key={action}
                      variant={action === "approve" ? "primary" : "secondary"}
                      disabled={pending.has(app.id)}
                      onClick={() => act(app.id, () => api.post(...actionRequest(app, action)))}
                    >
                      {ACTION_LABELS[action]}
                    </Button>
                  ))}
                </div>
                {logs.length > 0 && (
                  <ul className="app-logs">
                    {logs.map((line) => (
                      <li key={line.id}>{line.text}</li>
                    ))}
                  </ul>
                )}
              </article>
            );
          })}
        </div>
      )}
    </section>
  );
}
