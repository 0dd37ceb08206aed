import { Hash, MessageSquare } from "lucide-react";
import { errorText } from "../ui/index.ts";
import { highlightSnippet } from "./highlightSnippet.ts";
import type { SearchState } from "./searchController.ts";
import { SHORTEST_QUERY, type SearchMatch } from "./searchMatch.ts";
import "./search.css";

function ConversationLabel({ match }: { match: SearchMatch }) {
  const conversation = match.conversation;
  if (conversation === null) return <span className="search-row-conv">—</span>;
  if (conversation.kind === "dm") {
    return (
      <span className="search-row-conv">
        <MessageSquare size={12} aria-hidden="true" />
        Direct message
      </span>
    );
  }
  return (
    <span className="search-row-conv">
      <Hash size={12} aria-hidden="true" />
      {conversation.name ? `#${conversation.name}` : "…"}
    </span>
  );
}

function shortDate(ts: string): string {
  const at = new Date(ts);
  return Number.isNaN(at.getTime()) ? "" : at.toLocaleDateString(undefined, { month: "short", day: "numeric" });
}

export interface SearchResultsProps {
  state: SearchState;
  onHover: (index: number) => void;
  onChoose: (match: SearchMatch) => void;
}

/** The panel's content: a hint, the failure, "no matches", or one row per match with its snippet. */
export function SearchResults({ state, onHover, onChoose }: SearchResultsProps) {
  const query = state.text.trim();
  if (query.length < SHORTEST_QUERY) {
    return <div className="search-hint">Type at least {SHORTEST_QUERY} characters…</div>;
  }
  if (state.error !== null) {
    return (
      <div className="search-hint search-error" role="alert">
        {errorText(state.error)}
      </div>
    );
  }
  if (!state.loading && state.results.length === 0) {
    return <div className="search-hint">No matches for “{query}”.</div>;
  }
  return (
    <div role="listbox" aria-label="Search results">
      {state.results.map((match, index) => (
        <div
          key={match.id}
          role="option"
          aria-selected={index === state.active}
          className={index === state.active ? "search-row active" : "search-row"}
          onMouseEnter={() => onHover(index)}
          onClick={() => onChoose(match)}
        >
          <div className="search-row-head">
            <ConversationLabel match={match} />
            <span className="search-row-author">{match.author?.name ?? "unknown"}</span>
            {match.author?.handle ? <span className="search-row-handle"> @{match.author.handle}</span> : null}
            <span className="search-row-date">{shortDate(match.ts)}</span>
          </div>
          <div
            className="search-row-body"
            // Every part of the snippet is escaped by highlightSnippet; only its mark element is markup.
            dangerouslySetInnerHTML={{ __html: highlightSnippet(match.bodyMd, query, 90) }}
          />
        </div>
      ))}
    </div>
  );
}
