import { X } from "lucide-react";
import { useCallback } from "react";
import { Composer, threadDraftScope } from "../composer/index.ts";
import { MessageList, type Attachment } from "../messages/index.ts";
import { uiStore, useMessages, useMe, useSendMessage, useUiStore, type Message } from "../state/index.ts";
import { errorText, LoadState, usePaneResize } from "../ui/index.ts";
import { replyCountText } from "./conversationTexts.ts";
import "./conversations.css";

export interface ThreadPaneProps {
  conversationId: string;
  rootMessage: Message;
  onClose: () => void;
}

const setThreadWidth = (px: number) => uiStore.getState().setThreadWidth(px);
const noThreadInThread = () => {};

/** The root message and its replies in a resizable pane at the right, with a reply composer. */
export function ThreadPane({ conversationId, rootMessage, onClose }: ThreadPaneProps) {
  const { data: me } = useMe();
  const width = useUiStore((state) => state.threadWidth);
  const startResize = usePaneResize(width, setThreadWidth);
  const replies = useMessages(conversationId, rootMessage.id);
  const send = useSendMessage(conversationId, rootMessage.id);
  const onSend = useCallback(
    async (text: string, attachments: Attachment[]) => {
      await send.mutateAsync({ bodyMd: text, attachments });
    },
    [send],
  );

  return (
    <aside className="thread-pane" style={{ width }} aria-label="Thread">
      <div className="pane-resize" role="separator" aria-orientation="vertical" title="Drag to resize" onMouseDown={startResize} />
      <div className="thread-head">
        <span className="th-title">Thread</span>
        <span className="th-sub">{replyCountText(rootMessage.replyCount)}</span>
        <button type="button" className="th-close" title="Close thread" aria-label="Close thread" onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </div>
      <div className="thread-body">
        <LoadState query={replies} describe={errorText} className="conv-list-state" loadingText="Loading replies…">
          <MessageList
            key={rootMessage.id}
            messages={[rootMessage, ...replies.messages]}
            meMemberId={me?.memberId ?? null}
            onOpenThread={noThreadInThread}
            inThread
            canModerate={false}
            hasOlder={false}
            isLoadingOlder={false}
          />
        </LoadState>
      </div>
      <Composer
        placeholder="Reply in thread…"
        conversationId={conversationId}
        draftScope={threadDraftScope(rootMessage.id)}
        hideHint
        onSend={onSend}
      />
    </aside>
  );
}
