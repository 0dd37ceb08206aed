import type { ReactNode } from "react";
import { loadPhase, type LoadingQuery } from "./loadPhase.ts";

/** What the piece reads of a server query (a react-query result fits). */
export interface LoadStateQuery extends LoadingQuery {
  readonly error: unknown;
  readonly isFetching: boolean;
  readonly refetch: () => unknown;
}

export interface LoadStateProps {
  query: LoadStateQuery;
  /** The sentence for a failure, from the screen's error table. */
  describe: (error: unknown) => string;
  /** The class of the screen's state lines, so loading and failure sit where its empty text does. */
  className?: string;
  loadingText?: string;
  /** What the loaded list shows, its empty text included. */
  children: ReactNode;
}

/** A failure: its sentence and "Retry", which asks again (disabled while it does). */
export function LoadFailure({
  sentence,
  retrying,
  onRetry,
  className,
}: {
  sentence: string;
  retrying: boolean;
  onRetry: () => void;
  className?: string;
}) {
  return (
    <div className={className === undefined ? "load-error" : `load-error ${className}`} role="alert">
      <span className="load-error-text">{sentence}</span>
      <button type="button" className="btn sm" disabled={retrying} onClick={onRetry}>
        Retry
      </button>
    </div>
  );
}

/** A list's loading line while it loads, its failure with "Retry" when it failed, and the list once loaded. */
export function LoadState({ query, describe, className = "muted", loadingText = "Loading…", children }: LoadStateProps) {
  switch (loadPhase(query)) {
    case "loading":
      return <p className={className}>{loadingText}</p>;
    case "failed":
      return (
        <LoadFailure
          sentence={describe(query.error)}
          retrying={query.isFetching}
          onRetry={() => void query.refetch()}
          className={className}
        />
      );
    case "loaded":
      return children;
  }
}
