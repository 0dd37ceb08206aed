import { Hash, Plus } from "lucide-react";
import { useRef, useState, type KeyboardEvent } from "react";
import { Link, useNavigate } from "react-router";
import type { Conversation } from "../state/index.ts";
import { isImeComposing } from "../ui/index.ts";
import { channelSlug } from "./channelSlug.ts";
import { channelItem, countsShown, sidebarChannels } from "./sidebarLists.ts";
import { SidebarCount } from "./SidebarCount.tsx";
import { useCreateChannel } from "./workspaceCalls.ts";
import "./sidebar.css";

export interface ChannelGroupProps {
  conversations: readonly Conversation[];
  openId: string | null;
  markedUnread: ReadonlySet<string>;
  canCreate: boolean;
}

/** The quick field: Enter creates the channel and opens it, Escape closes; a refusal keeps the text. */
function QuickChannelField({ onClose }: { onClose: () => void }) {
  const [text, setText] = useState("");
  // One request at a time: a second Enter before the reply would create a second channel.
  const creating = useRef(false);
  const createChannel = useCreateChannel();
  const navigate = useNavigate();

  const onKeyDown = async (event: KeyboardEvent<HTMLInputElement>) => {
    if (isImeComposing(event.nativeEvent)) return;
    if (event.key === "Escape") {
      onClose();
      return;
    }
    if (event.key !== "Enter") return;
    event.preventDefault();
    const name = channelSlug(text);
    if (name === "" || creating.current) return;
    creating.current = true;
    const id = await createChannel(name);
    creating.current = false;
    if (id === null) return;
    onClose();
    await navigate(`/c/${encodeURIComponent(id)}`);
  };

  return (
    <input
      className="sb-quick-field"
      autoFocus
      aria-label="Channel name"
      placeholder="channel-name"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event) => void onKeyDown(event)}
    />
  );
}

/** The channel list with its unread classes and badges, and the quick way to create one. */
export function ChannelGroup({ conversations, openId, markedUnread, canCreate }: ChannelGroupProps) {
  const [adding, setAdding] = useState(false);
  const channels = sidebarChannels(conversations).map((channel) => channelItem(channel, countsShown(channel.id, openId, markedUnread)));
  return (
    <section className="sb-group" aria-label="Channels">
      <div className="sb-group-head">
        <span>Channels</span>
        {canCreate && (
          <button type="button" className="sbgh-add" title="Create channel" onClick={() => setAdding(true)}>
            <Plus size={14} aria-hidden="true" />
          </button>
        )}
      </div>
      {adding && <QuickChannelField onClose={() => setAdding(false)} />}
      {channels.map(({ conversation, unread, badge }) => {
        const classes = ["sb-item"];
        if (conversation.id === openId) classes.push("active");
        if (unread) classes.push("unread");
        return (
          <Link
            key={conversation.id}
            to={`/c/${encodeURIComponent(conversation.id)}`}
            className={classes.join(" ")}
            aria-current={conversation.id === openId ? "page" : undefined}
          >
            <span className="sb-glyph" aria-hidden="true">
              <Hash size={14} />
            </span>
            <span className="sb-name">{conversation.name}</span>
            <SidebarCount badge={badge} />
          </Link>
        );
      })}
    </section>
  );
}
