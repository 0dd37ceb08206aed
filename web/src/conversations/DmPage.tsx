import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { useParams } from "react-router";
import {
  conversationQueries,
  useClientDeps,
  useConversations,
  useIsSpectator,
  useMarkConversationNotificationsRead,
  useMe,
  useUiStore,
} from "../state/index.ts";
import { ConversationBody } from "./ConversationBody.tsx";
import { findDirectConversation } from "./conversationTexts.ts";
import { DmHeader } from "./DmHeader.tsx";
import "./conversations.css";

export const OPENING_TEXT = "opening conversation…";
export const SPECTATOR_DM_TEXT = "Direct messages are private — this public view can't open them.";

/** Finds the direct conversation with a member, creating it once when there is none. */
function useDirectConversation(memberId: string): string | null {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const { data: me } = useMe();
  const spectator = useIsSpectator();
  const { data: conversations } = useConversations();
  const [shownId, setShownId] = useState<string | null>(null);
  const creating = useRef(new Set<string>());
  // What creation answered, for a list that does not show the new conversation yet.
  const created = useRef(new Map<string, string>());
  const myMemberId = me?.memberId;

  useEffect(() => {
    setShownId(null);
    if (myMemberId === undefined || conversations === undefined) return;
    const foundId = findDirectConversation(conversations, memberId, myMemberId)?.id ?? created.current.get(memberId);
    if (foundId !== undefined) {
      setShownId(foundId);
      return;
    }
    if (spectator || creating.current.has(memberId)) return;
    creating.current.add(memberId);
    let current = true;
    void api
      .post<{ id: string }>("/conversations", { kind: "dm", memberIds: [memberId] })
      .then(async (reply) => {
        created.current.set(memberId, reply.id);
        await client.refetchQueries({ queryKey: conversationQueries.list().queryKey });
        if (current) setShownId(reply.id);
      })
      // A failed creation waits on "opening conversation…"; the next list change tries again.
      .catch(() => {})
      .finally(() => creating.current.delete(memberId));
    return () => {
      current = false;
    };
  }, [api, client, conversations, memberId, myMemberId, spectator]);

  return shownId;
}

/** The direct conversation with a member, at /d/:memberId. */
export function DmPage() {
  const { memberId } = useParams();
  if (memberId === undefined || memberId === "") return null;
  return <DmView key={memberId} memberId={memberId} />;
}

function DmView({ memberId }: { memberId: string }) {
  const { data: me } = useMe();
  const spectator = useIsSpectator();
  const { data: conversations } = useConversations();
  const conversationId = useDirectConversation(memberId);
  const name = useUiStore((state) => state.directory[memberId]?.name) || "unknown";
  const { mutate: markNotificationsRead } = useMarkConversationNotificationsRead();

  useEffect(() => {
    if (conversationId !== null) markNotificationsRead(conversationId);
  }, [conversationId, markNotificationsRead]);

  const entry = conversations?.find((conversation) => conversation.id === conversationId);
  return (
    <div className="chan-page">
      <DmHeader memberId={memberId} entry={entry} />
      {conversationId === null ? (
        <div className="conv-wait muted">{spectator ? SPECTATOR_DM_TEXT : OPENING_TEXT}</div>
      ) : (
        <ConversationBody
          key={conversationId}
          conversationId={conversationId}
          myMemberId={me?.memberId}
          canModerate={false}
          placeholder={`Message ${name}`}
          archived={entry?.archived === true}
        />
      )}
    </div>
  );
}
