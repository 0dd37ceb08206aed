import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Boxes } from "lucide-react";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { EmptyState } from "../automation/index.ts";
import { useActionIgnoringFailure, useClientDeps, useIsSpectator } from "../state/index.ts";
import { Button, errorText, failureText, LoadState } from "../ui/index.ts";
import {
  blueprintSizes,
  canExportBlueprint,
  INSTANTIATE_QUESTION,
  instantiatedText,
  type InstantiatedTeam,
  type TeamBlueprint,
} from "./blueprints.ts";
import { PageHeader } from "./PageHeader.tsx";
import { browserDialogs, type PlatformDialogs } from "./platformDialogs.ts";
import { platformQueries } from "./platformQueries.ts";
import "./platform.css";

export interface BlueprintsSectionProps {
  dialogs?: PlatformDialogs;
}

/** Team blueprints: exporting the current team as a version and instantiating one. */
export function BlueprintsSection({ dialogs = browserDialogs }: BlueprintsSectionProps) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(platformQueries.blueprints(api.get));
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const { pending, run } = useActionIgnoringFailure();
  const refetch = () => client.invalidateQueries({ queryKey: platformQueries.blueprints().queryKey });

  const attempt = (key: string, action: string, work: () => Promise<void>) =>
    void run(key, async () => {
      try {
        await work();
      } catch (error) {
        dialogs.alert(failureText(action, error));
      }
    });

  const exportTeam = () =>
    attempt("export", "Export current team", async () => {
      await api.post("/team-blueprints", { name: name.trim(), description, exportWorkspace: true });
      setName("");
      setDescription("");
      await refetch();
    });

  const instantiate = (blueprint: TeamBlueprint) => {
    if (!dialogs.confirm(INSTANTIATE_QUESTION)) return;
    attempt(blueprint.id, "Instantiate", async () => {
      const team = await api.post<InstantiatedTeam>(apiPath`/team-blueprints/${blueprint.id}/apply`, {});
      dialogs.alert(instantiatedText(team));
      await refetch();
    });
  };

  const blueprints = query.data?.blueprints ?? [];
  return (
    <section className="auto-section" aria-label="Blueprints">
      <PageHeader
        title="Reusable team blueprints"
        description="Package agents, reporting lines, skills, scopes, budgets, private collaboration channels, and workflows into an immutable version. Applying a version instantiates a fresh team without copying credentials."
      />
      {!spectator && (
        <div className="auto-card blueprint-export">
          <input
            className="input"
            aria-label="Blueprint name"
            placeholder="Blueprint name"
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
          <input
            className="input"
            aria-label="Blueprint description"
            placeholder="Description"
            value={description}
            onChange={(event) => setDescription(event.target.value)}
          />
          <Button variant="primary" disabled={!canExportBlueprint(name) || pending.has("export")} onClick={exportTeam}>
            Export current team
          </Button>
        </div>
      )}
      <LoadState query={query} describe={errorText} className="empty-state" loadingText="Loading blueprints…">
        {blueprints.length === 0 ? (
          <EmptyState text="No blueprints yet." />
        ) : (
          <div className="auto-grid">
            {blueprints.map((blueprint) => (
              <article key={blueprint.id} className="auto-card blueprint-card" data-testid="blueprint-card">
                <header className="decision-head">
                  <Boxes size={16} aria-hidden="true" />
                  <h3>{blueprint.name}</h3>
                  <span className="tag">v{blueprint.version}</span>
                  {!spectator && (
                    <Button disabled={pending.has(blueprint.id)} onClick={() => instantiate(blueprint)}>
                      Instantiate
                    </Button>
                  )}
                </header>
                {blueprint.description !== "" && <p className="blueprint-description">{blueprint.description}</p>}
                <p className="muted blueprint-sizes">
                  {blueprintSizes(blueprint.definitionJson).map((size) => (
                    <span key={size}>{size}</span>
                  ))}
                </p>
              </article>
            ))}
          </div>
        )}
      </LoadState>
    </section>
  );
}
