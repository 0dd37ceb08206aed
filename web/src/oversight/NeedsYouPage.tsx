import { useQueryClient } from "@tanstack/react-query";
import { Inbox } from "lucide-react";
import { platformQueries } from "../platform/index.ts";
import { inboxQueries, useClientDeps, useIsSpectator, useNeedsYou, useSave } from "../state/index.ts";
import { errorText, failureMessage, LoadState } from "../ui/index.ts";
import { needsYouCall } from "./needsYouRules.ts";
import { NeedsYouItem } from "./NeedsYouItem.tsx";
import { needsYouOf, type NeedsYouEntry } from "./oversightRecords.ts";
import "./needsYou.css";
import "./oversight.css";

export interface NeedsYouPageProps {
  /** The browser prompt; injectable for tests. */
  prompt?: (text: string) => string | null;
}

const REFRESHED_AFTER_ACTION = [inboxQueries.needsYou().queryKey, inboxQueries.approvals().queryKey, platformQueries.apps().queryKey];

/** The route "/needs-you": the workspace's inbox of what waits on a person, asked again every 5 s. */
export function NeedsYouPage({ prompt = (text) => window.prompt(text) }: NeedsYouPageProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const query = useNeedsYou();
  const inbox = needsYouOf(query.data);
  const spectator = useIsSpectator();
  // One action per item at a time; the lists are asked again whatever the outcome.
  const action = useSave({
    mutationFn: async ({ item, name, answer }: { item: NeedsYouEntry; name: string; answer: string }) => {
      const call = needsYouCall(item.kind, item.targetId, name, answer);
      if (call !== null) await api.post(call.path, call.body);
    },
    itemOf: ({ item }) => item.id,
    onSettled: () => Promise.all(REFRESHED_AFTER_ACTION.map((queryKey) => client.invalidateQueries({ queryKey }))),
  });

  const run = async (item: NeedsYouEntry, chosen: string) => {
    // A cancelled prompt does nothing; an empty steer sends nothing either, while an empty note is allowed.
    let answer: string | null = "";
    if (item.kind === "approval") {
      answer = prompt(`${chosen === "approve" ? "Approve" : "Deny"} with an optional note:`);
    } else if (item.kind === "workflow_wait" && chosen === "steer") {
      answer = prompt("Steer this workflow:");
      if (answer === "") return;
    }
    if (answer === null) return;
    await action.run({ item, name: chosen, answer });
  };

  return (
    <div className="workspace screen-page oversight-page needs-you-page">
      <header className="chan-head">
        <div className="ch-title">
          <Inbox size={18} aria-hidden="true" />
          <h1>Needs you</h1>
        </div>
        <div className="ch-meta" data-testid="needs-you-meta">
          {inbox.total} open
          {inbox.critical > 0 && <span className="ny-critical-count"> · {inbox.critical} critical</span>}
        </div>
      </header>
      <div className="oversight-body">
        {action.error !== null && (
          <p className="oversight-error" role="alert">
            {failureMessage(action.error)}
          </p>
        )}
        <LoadState query={query} describe={errorText} className="oversight-empty">
          {inbox.items.length === 0 ? (
            <p className="oversight-empty" data-testid="needs-you-empty">
              Nothing needs you. Approvals, reviews, failed verification, stalled work, budgets, app releases, and connector errors will
              collect here.
            </p>
          ) : (
            <ul className="ny-list">
              {inbox.items.map((item) => (
                <NeedsYouItem
                  key={item.id}
                  item={item}
                  spectator={spectator}
                  running={action.busyWith(item.id)}
                  onAction={(action) => void run(item, action)}
                />
              ))}
            </ul>
          )}
        </LoadState>
      </div>
    </div>
  );
}
