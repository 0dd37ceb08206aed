import { useEffect } from "react";
import type { StoreApi } from "zustand/vanilla";
import type { BusListener } from "../live/busEvents.ts";
import { isLiveEvent, type AgentRunSnapshot, type LiveEventMap } from "../live/events.ts";
import { useClientDeps } from "./clientDeps.ts";
import { uiStore, type UiState } from "./uiStore.ts";

/** A text that is present and not empty, else null (binary frames send "" for none). */
function presentText(value: string | null | undefined): string | null {
  return value === undefined || value === null || value === "" ? null : value;
}

function onRunFinished(store: StoreApi<UiState>, event: LiveEventMap["agent.run.finished"], now: number): void {
  const { endRun, addRunFailure } = store.getState();
  endRun(event.runId);
  const errors: unknown = event.errors;
  if (!Array.isArray(errors) || errors.length === 0) return;
  addRunFailure({
    runId: event.runId,
    agentId: presentText(event.agentId),
    agentName: presentText(event.agentName),
    agentHandle: presentText(event.agentHandle),
    conversationId: presentText(event.conversationId),
    errors,
    at: now,
  });
}

/** The runs of a snapshot (a JSON-only event, so checked): entries without a run id are skipped. */
function listedRuns(runs: unknown): AgentRunSnapshot[] {
  if (!Array.isArray(runs)) return [];
  return runs.filter(
    (run: unknown): run is AgentRunSnapshot =>
      typeof run === "object" && run !== null && typeof (run as { runId?: unknown }).runId === "string",
  );
}

/** Feeds presence, typing and agent runs from the live channel into `store`. */
export function uiEventListener(store: StoreApi<UiState>, now: () => number = () => Date.now()): BusListener {
  return (event) => {
    const state = store.getState();
    if (isLiveEvent(event, "presence.update")) {
      state.setPresence(event.memberId, event.status);
    } else if (isLiveEvent(event, "typing")) {
      state.touchTyping(event.conversationId, event.memberId);
    } else if (isLiveEvent(event, "agent.run.started")) {
      state.beginRun(
        event.runId,
        event.agentId,
        presentText(event.trigger) ?? "scheduled",
        presentText(event.agentName),
        presentText(event.agentHandle),
      );
    } else if (isLiveEvent(event, "agent.run.finished")) {
      onRunFinished(store, event, now());
    } else if (isLiveEvent(event, "agent.runs.snapshot")) {
      state.syncRuns(listedRuns(event.runs));
    }
  };
}

/** Feeds `uiStore` from the live channel while mounted; the application frame mounts it once. */
export function useLiveUiEvents(store: StoreApi<UiState> = uiStore): void {
  const { bus } = useClientDeps();
  useEffect(() => bus.on(uiEventListener(store)), [bus, store]);
}
