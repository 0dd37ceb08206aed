import { useCallback, type ReactNode } from "react";
import { Composer, type ComposerPrefill } from "../composer/index.ts";
import { MessageList, type Attachment } from "../messages/index.ts";
import { uiStore, useAutoMarkRead, useMessages, useSendMessage, useUiStore } from "../state/index.ts";
import { errorText, loadPhase, LoadState } from "../ui/index.ts";
import { RunPills } from "./RunPills.tsx";
import { ThreadPane } from "./ThreadPane.tsx";
import { TypingLine } from "./TypingLine.tsx";
import { useTypingSignal, useUnknownAuthorRefetch } from "./useConversationPage.ts";
import "./conversations.css";

export const ARCHIVED_TEXT = "This channel is archived — it's read-only. An admin can unarchive it from the channel menu.";

/** Rows the server has not confirmed yet have no id it knows. */
function isConfirmedId(messageId: string): boolean {
  return !messageId.startsWith("tmp_");
}

const closeThread = () => uiStore.getState().closeThread();

export interface ConversationBodyProps {
  conversationId: string;
  myMemberId: string | undefined;
  canModerate: boolean;
  placeholder: string;
  archived: boolean;
  /** Shown above the list (the getting-started card). */
  above?: ReactNode;
  prefill?: ComposerPrefill;
}

/** What both conversation pages stack under their header: list, pills, typing line, composer, thread pane. */
export function ConversationBody(props: ConversationBodyProps) {
  const { conversationId, myMemberId, canModerate, placeholder, archived, above, prefill } = props;
  const list = useMessages(conversationId);
  const send = useSendMessage(conversationId);
  const onTyping = useTypingSignal(conversationId);
  const threadConvId = useUiStore((state) => state.threadConvId);
  const threadRootId = useUiStore((state) => state.threadRootId);
  useAutoMarkRead(conversationId, list.messages.length, loadPhase(list) === "loaded");
  useUnknownAuthorRefetch(list.messages);

  const onSend = useCallback(
    async (text: string, attachments: Attachment[]) => {
      await send.mutateAsync({ bodyMd: text, attachments });
    },
    [send],
  );
  const onOpenThread = useCallback(
    (messageId: string) => {
      if (isConfirmedId(messageId)) uiStore.getState().openThread(conversationId, messageId);
    },
    [conversationId],
  );

  const threadRoot = threadConvId === conversationId ? list.messages.find((message) => message.id === threadRootId) : undefined;

  return (
    <div className="conv-body">
      <div className="conv-main">
        {above}
        <LoadState query={list} describe={errorText} className="conv-list-state" loadingText="Loading messages…">
          <MessageList
            key={conversationId}
            messages={list.messages}
            meMemberId={myMemberId ?? null}
            onOpenThread={onOpenThread}
            inThread={false}
            canModerate={canModerate}
            onLoadOlder={list.loadOlder}
            hasOlder={list.hasOlder}
            isLoadingOlder={list.isLoadingOlder}
          />
        </LoadState>
        <RunPills conversationId={conversationId} />
        <TypingLine conversationId={conversationId} myMemberId={myMemberId} />
        {archived ? (
          <div className="archived-notice" data-testid="archived-notice">
            {ARCHIVED_TEXT}
          </div>
        ) : (
          <Composer
            placeholder={placeholder}
            conversationId={conversationId}
            onSend={onSend}
            onTyping={onTyping}
            {...(prefill === undefined ? {} : { prefill })}
          />
        )}
      </div>
      {threadRoot !== undefined && <ThreadPane conversationId={conversationId} rootMessage={threadRoot} onClose={closeThread} />}
    </div>
  );
}
