import { useMutation, useMutationState, useQueryClient, type MutationKey, type UseMutationOptions } from "@tanstack/react-query";
import { useId } from "react";

/** How one run of a save ended: stored, refused or failed, or not sent because the same save still runs. */
export type SaveOutcome<TData> =
  | { readonly status: "saved"; readonly data: TData }
  | { readonly status: "failed"; readonly error: Error }
  | { readonly status: "skipped" };

export interface SaveOptions<TVariables, TData, TOnMutateResult = unknown> extends Omit<
  UseMutationOptions<TData, Error, TVariables, TOnMutateResult>,
  "mutationKey" | "mutationFn"
> {
  mutationFn: (variables: TVariables) => Promise<TData>;
  /**
   * What a run acts on, for saves of different things that may run side by side, each still at
   * most once (a row's delete beside another row's). Without it the save runs once at a time.
   */
  itemOf?: (variables: TVariables) => string;
  /**
   * Saves given the same key are one save: without `itemOf`, while one of them runs the others
   * send nothing. Each save has a key of its own otherwise.
   */
  mutationKey?: MutationKey;
}

export interface Save<TVariables, TData> {
  /** Sends, unless the same save runs already (a second press); failures come back as values. */
  run: (variables: TVariables) => Promise<SaveOutcome<TData>>;
  /** A run of this save (or of another with its key) is under way. */
  busy: boolean;
  /** Whether a run for this item is under way; only with `itemOf`. */
  busyWith: (item: string) => boolean;
  /** What the runs under way were given, oldest first. */
  pending: readonly TVariables[];
  /** The last run's failure, until the next run or `reset`. */
  error: Error | null;
  /** The last run stored what it sent, until the next run or `reset`. */
  saved: boolean;
  /** Forgets the last run's outcome. */
  reset: () => void;
}

function asError(error: unknown): Error {
  return error instanceof Error ? error : new Error(String(error));
}

/**
 * One save through the query library's mutations: busy, failure and success come from the
 * mutation cache, so a button disabled while `busy` and a second press that arrives before the
 * page has redrawn both send once. The mutation's own callbacks (refreshing what it changed,
 * an optimistic update) go in the options; `onSuccess` may return a promise, and the run ends
 * when it settles, so what the save brought is in the cache when the run says "saved".
 *
 * A finished run is dropped from the mutation cache as soon as nothing shows it, so what it sent
 * and what came back (a typed key, an issued token) live no longer than the form that shows them.
 */
export function useSave<TVariables = void, TData = unknown, TOnMutateResult = unknown>({
  itemOf,
  mutationKey: sharedKey,
  ...options
}: SaveOptions<TVariables, TData, TOnMutateResult>): Save<TVariables, TData> {
  const client = useQueryClient();
  const own = useId();
  const mutationKey = sharedKey ?? ["save", own];
  const mutation = useMutation({ gcTime: 0, ...options, mutationKey });
  const filters = { mutationKey, status: "pending" } as const;
  const pending = useMutationState({ filters, select: (entry) => entry.state.variables as TVariables });

  const item = (variables: TVariables) => (itemOf === undefined ? "" : itemOf(variables));
  const running = (variables: TVariables) =>
    client
      .getMutationCache()
      .findAll(filters)
      .some((entry) => item(entry.state.variables as TVariables) === item(variables));

  const run = async (variables: TVariables): Promise<SaveOutcome<TData>> => {
    if (running(variables)) return { status: "skipped" };
    try {
      return { status: "saved", data: await mutation.mutateAsync(variables) };
    } catch (error) {
      return { status: "failed", error: asError(error) };
    }
  };

  return {
    run,
    busy: pending.length > 0,
    busyWith: (wanted) => pending.some((variables) => item(variables) === wanted),
    pending,
    error: mutation.error,
    saved: mutation.isSuccess,
    reset: mutation.reset,
  };
}
