import "./agentDialogs.css";
export interface ChannelOption {
  readonly id: string;
  readonly name: string | null;
}

/** One toggle chip per channel the new agent may join. */
export function ChannelChips({
  channels,
  chosen,
  onToggle,
}: {
  channels: readonly ChannelOption[];
  chosen: readonly string[];
  onToggle: (id: string) => void;
}) {
  if (channels.length === 0) return <p className="agent-muted">No channels yet.</p>;
  return (
    <div className="agent-chips">
      {channels.map((channel) => {
        const on = chosen.includes(channel.id);
        return (
          <button
            key={channel.id}
            type="button"
            className={on ? "agent-chip on" : "agent-chip"}
            aria-pressed={on}
            onClick={() => onToggle(channel.id)}
          >
            #{channel.name ?? ""}
          </button>
        );
      })}
    </div>
  );
}

/** The list with the id added, or taken out when it was there. */
export function toggled(ids: readonly string[], id: string): string[] {
  return ids.includes(id) ? ids.filter((entry) => entry !== id) : [...ids, id];
}
