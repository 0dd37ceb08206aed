import { Tooltip } from "../ui/index.ts";
import type { Reaction } from "../state/index.ts";
import { groupReactions, joinNames, reactorName, type RowDirectory } from "./messageRules.ts";
import "./messages.css";

export interface ReactionsProps {
  reactions: readonly Reaction[];
  directory: RowDirectory;
  meMemberId: string | null;
  /** Absent when the row may not call the server. */
  onReact: ((emoji: string) => void) | undefined;
}

/** The reaction buttons of a row, each with who reacted. */
export function Reactions({ reactions, directory, meMemberId, onReact }: ReactionsProps) {
  const groups = groupReactions(reactions);
  if (groups.length === 0) return null;
  return (
    <div className="reactions">
      {groups.map(({ emoji, memberIds }) => {
        const names = memberIds.map((id) => reactorName(id, directory, meMemberId));
        const mine = meMemberId !== null && memberIds.includes(meMemberId);
        return (
          <Tooltip
            key={emoji}
            className="rx-tip"
            content={
              <>
                <span className="rx-tip-emoji">{emoji}</span>
                <span className="rx-tip-names">
                  {joinNames(names)} reacted with {emoji}
                </span>
              </>
            }
          >
            <button
              type="button"
              className={mine ? "rx me" : "rx"}
              aria-label={`${emoji} reacted by ${names.join(", ")}`}
              aria-pressed={mine}
              disabled={onReact === undefined}
              onClick={() => onReact?.(emoji)}
            >
              <span className="rx-emoji">{emoji}</span>
              <span className="rx-count">{memberIds.length}</span>
            </button>
          </Tooltip>
        );
      })}
    </div>
  );
}
