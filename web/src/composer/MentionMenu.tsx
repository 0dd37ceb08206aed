import { suggestionTag, type MentionSuggestion } from "./mentionSuggestions.ts";

export const MENTION_MENU_ID = "composer-mention-menu";

export function mentionOptionId(index: number): string {
  return `composer-mention-opt-${index}`;
}

export interface MentionMenuProps {
  suggestions: readonly MentionSuggestion[];
  active: number;
  onPick: (suggestion: MentionSuggestion) => void;
  onHover: (index: number) => void;
}

/** The suggestion list above the box; mouse-down keeps the focus in the box. */
export function MentionMenu({ suggestions, active, onPick, onHover }: MentionMenuProps) {
  return (
    <div role="listbox" id={MENTION_MENU_ID} aria-label="Mention suggestions" className="mention-menu">
      {suggestions.map((suggestion, index) => {
        const tag = suggestionTag(suggestion);
        return (
          <div
            key={suggestion.memberId}
            id={mentionOptionId(index)}
            role="option"
            aria-selected={index === active}
            className={index === active ? "mention-item focus" : "mention-item"}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => onPick(suggestion)}
            onMouseEnter={() => onHover(index)}
          >
            <span className="mi-handle">@{suggestion.handle}</span>
            <span className="mi-name">{suggestion.name}</span>
            {tag !== null && <span className="mi-tag">{tag}</span>}
          </div>
        );
      })}
    </div>
  );
}
