import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { useParams } from "react-router";
import { isRecord, MalformedReply, textOf } from "../api/index.ts";
import { localizedError } from "../auth/index.ts";
import { currentLocale, translate } from "../i18n/index.ts";
import { Button, errorCode } from "../ui/index.ts";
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
import { dmView, type DmCreation, type DmView } from "./dmCreation.ts";
import { DmHeader } from "./DmHeader.tsx";
import "./conversations.css";

export const OPENING_TEXT = "opening conversation…";
export const SPECTATOR_DM_TEXT = "Direct messages are private — this public view can't open them.";

const OPENING: DmView = { kind: "opening" };

/**
 * Finds the direct conversation with a member, creating it when there is none; a failed creation
 * waits for `retry`.
 */
function useDirectConversation(memberId: string): { view: DmView; retry: () => void } {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const { data: me } = useMe();
  const spectator = useIsSpectator();
  const { data: conversations } = useConversations();
  const [creation, setCreation] = useState<DmCreation>({ status: "idle" });
  // Keeps a remounted effect (strict mode) from sending a second request.
  const requesting = useRef(false);
  const myMemberId = me?.memberId;

  const view =
    myMemberId === undefined || conversations === undefined
      ? OPENING
      : dmView(findDirectConversation(conversations, memberId, myMemberId)?.id, creation, spectator);
  const shouldCreate = view.kind === "create";

  useEffect(() => {
    if (!shouldCreate || requesting.current) return;
    requesting.current = true;
    setCreation({ status: "creating" });
    api
      .post("/conversations", { kind: "dm", memberIds: [memberId] })
      .then(async (reply) => {
        const id = textOf(isRecord(reply) ? reply["id"] : undefined);
        if (id === "") throw new MalformedReply("id");
        await client.refetchQueries({ queryKey: conversationQueries.list().queryKey });
        setCreation({ status: "created", id });
      })
      .catch((error: unknown) => setCreation({ status: "failed", error }))
      .finally(() => {
        requesting.current = false;
      });
  }, [api, client, memberId, shouldCreate]);

  return { view, retry: () => setCreation({ status: "idle" }) };
}

function DmWaiting({ view, retry }: { view: DmView; retry: () => void }) {
  if (view.kind === "failed") {
    const locale = currentLocale();
    return (
      <div className="conv-wait" role="alert">
        <p>{localizedError(errorCode(view.error), locale)}</p>
        <Button onClick={retry}>{translate(locale, "dm.retry")}</Button>
      </div>
    );
  }
  return <div className="conv-wait muted">{view.kind === "private" ? SPECTATOR_DM_TEXT : OPENING_TEXT}</div>;
}

/** The direct conversation with a member, at /d/:memberId. */
export function DmPage() {
  const { memberId } = useParams();
  if (memberId === undefined || memberId === "") return null;
  return <DirectConversation key={memberId} memberId={memberId} />;
}

function DirectConversation({ memberId }: { memberId: string }) {
  const { data: me } = useMe();
  const { data: conversations } = useConversations();
  const { view, retry } = useDirectConversation(memberId);
  const conversationId = view.kind === "show" ? view.id : null;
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
        <DmWaiting view={view} retry={retry} />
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
