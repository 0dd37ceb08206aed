import { useQuery, useQueryClient } from "@tanstack/react-query";
import { GitBranch } from "lucide-react";
import { useState } from "react";
import { apiPath } from "../api/index.ts";
import { EmptyState, safeProviderUrl, useAutomationConnectors } from "../automation/index.ts";
import { useActionIgnoringFailure, useClientDeps, useConversations, useIsSpectator } from "../state/index.ts";
import { Button, errorText, LoadState } from "../ui/index.ts";
import { PageHeader } from "./PageHeader.tsx";
import { platformQueries } from "./platformQueries.ts";
import { branchesText, canCreateRoom, INITIAL_PR_ROOM_FORM, prRoomBody, protectionText, type PrRoom, type PrRoomForm } from "./prRooms.ts";
import "./platform.css";

/** Provider pull requests attached to channels, synchronised through a connector. */
export function PrRoomsSection() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(platformQueries.prRooms(api.get));
  const connectors = useAutomationConnectors().data ?? [];
  const channels = (useConversations().data ?? []).filter((conversation) => conversation.kind === "channel");
  const [form, setForm] = useState(INITIAL_PR_ROOM_FORM);
  // Each action is busy on its own: a running sync holds back only that room's button.
  const { pending, run } = useActionIgnoringFailure();
  const edit = (fields: Partial<PrRoomForm>) => setForm((current) => ({ ...current, ...fields }));

  // Failures are not shown: a refused action changes nothing, so the list keeps its last state.
  const act = (key: string, work: () => Promise<unknown>) =>
    void run(key, async () => {
      await work();
      await client.invalidateQueries({ queryKey: platformQueries.prRooms().queryKey });
    });

  const rooms = query.data?.rooms ?? [];
  return (
    <section className="auto-section" aria-label="PR rooms">
      <PageHeader
        title="Provider-backed Git and PR rooms"
        description="Attach a GitHub or GitLab pull/merge request to a channel. Sync reads the provider’s PR, changed files, checks, reviews, and branch protection through a governed connector."
      />
      {!spectator && (
        <div className="auto-card pr-create">
          <select
            className="input"
            aria-label="PR provider"
            value={form.provider}
            onChange={(event) => edit({ provider: event.target.value as PrRoom["provider"] })}
          >
            <option value="github">GitHub</option>
            <option value="gitlab">GitLab</option>
          </select>
          <input
            className="input"
            aria-label="Repository"
            placeholder="owner/repository"
            value={form.repository}
            onChange={(event) => edit({ repository: event.target.value })}
          />
          <input
            className="input"
            aria-label="PR number"
            type="number"
            min={1}
            placeholder="PR #"
            value={form.prNumber}
            onChange={(event) => edit({ prNumber: event.target.value })}
          />
          <select
            className="input"
            aria-label="PR channel"
            value={form.conversationId}
            onChange={(event) => edit({ conversationId: event.target.value })}
          >
            <option value="">Channel…</option>
            {channels.map((channel) => (
              <option key={channel.id} value={channel.id}>
                #{channel.name}
              </option>
            ))}
          </select>
          <select
            className="input"
            aria-label="Git connector"
            value={form.connectorId}
            onChange={(event) => edit({ connectorId: event.target.value })}
          >
            <option value="">Connector later…</option>
            {connectors.map((connector) => (
              <option key={connector.id} value={connector.id}>
                {connector.name}
              </option>
            ))}
          </select>
          <Button
            variant="primary"
            disabled={!canCreateRoom(form) || pending.has("create")}
            onClick={() =>
              act("create", async () => {
                await api.post("/pr-rooms", prRoomBody(form));
                // An emptied row cannot send the same room a second time.
                setForm(INITIAL_PR_ROOM_FORM);
              })
            }
          >
            Create PR room
          </Button>
        </div>
      )}
      <LoadState query={query} describe={errorText} className="empty-state" loadingText="Loading PR rooms…">
        {rooms.length === 0 ? (
          <EmptyState text="No PR rooms yet." />
        ) : (
          <div className="auto-list">
            {rooms.map((room) => {
              const link = safeProviderUrl(room.url);
              return (
                <article key={room.id} className="auto-card pr-card" data-testid="pr-room">
                  <header className="decision-head">
                    <GitBranch size={16} aria-hidden="true" />
                    <h3>
                      {room.title || room.repository} #{room.prNumber}
                    </h3>
                    <span className="tag">{room.provider}</span>
                    <span className="tag">{room.state}</span>
                    {!spectator && (
                      <Button
                        disabled={pending.has(`sync:${room.id}`)}
                        onClick={() => act(`sync:${room.id}`, () => api.post(apiPath`/pr-rooms/${room.id}/sync`, {}))}
                      >
                        Sync
                      </Button>
                    )}
                  </header>
                  <p className="mono">{branchesText(room)}</p>
                  <p className="muted pr-counts">
                    {room.diffJson.length} files · {room.checksJson.length} checks · {room.reviewsJson.length} reviews ·{" "}
                    {protectionText(room.protectionJson)}
                  </p>
                  {room.lastError !== undefined && room.lastError !== "" && <p className="tone-err">{room.lastError}</p>}
                  {link !== null && (
                    <a href={link} target="_blank" rel="noopener noreferrer">
                      Open provider PR
                    </a>
                  )}
                </article>
              );
            })}
          </div>
        )}
      </LoadState>
    </section>
  );
}
