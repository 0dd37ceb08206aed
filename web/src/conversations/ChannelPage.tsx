import { useEffect, useRef, useState } from "react";
import { useParams } from "react-router";
import type { ComposerPrefill } from "../composer/index.ts";
import { useOnboarding } from "../i18n/index.ts";
import { useCanModerateMessages } from "../moderation/index.ts";
import {
  useConversation,
  useConversations,
  useIsSpectator,
  useMarkConversationNotificationsRead,
  useMe,
  usePins,
  useUiStore,
} from "../state/index.ts";
import { ChannelHeader } from "./ChannelHeader.tsx";
import { ChannelMembersDialog } from "./ChannelMembersDialog.tsx";
import { ChannelSettingsDialog } from "./ChannelSettingsDialog.tsx";
import { ConversationBody } from "./ConversationBody.tsx";
import { composerPlaceholder, isArchived, isChannelAdmin, otherMemberNames } from "./conversationTexts.ts";
import { GettingStartedCard } from "./GettingStartedCard.tsx";
import { PinsPanel } from "./PinsPanel.tsx";
import "./conversations.css";

type Dialog = "pins" | "members" | "rename" | null;

/** The page of a conversation opened by id, at /c/:id. */
export function ChannelPage() {
  const { id } = useParams();
  if (id === undefined || id === "") return null;
  return <ChannelView key={id} conversationId={id} />;
}

function ChannelView({ conversationId }: { conversationId: string }) {
  const { data: me } = useMe();
  const myMemberId = me?.memberId;
  const spectator = useIsSpectator();
  const canModerate = useCanModerateMessages();
  const { data: detail } = useConversation(conversationId);
  const { data: conversations } = useConversations();
  const { data: pins, isLoading: pinsLoading } = usePins(conversationId);
  const directory = useUiStore((state) => state.directory);
  const onboarding = useOnboarding();
  const { mutate: markNotificationsRead } = useMarkConversationNotificationsRead();
  const [dialog, setDialog] = useState<Dialog>(null);
  const [prefill, setPrefill] = useState<ComposerPrefill | undefined>(undefined);
  const prefillCount = useRef(0);

  useEffect(() => {
    markNotificationsRead(conversationId);
  }, [conversationId, markNotificationsRead]);

  const entry = conversations?.find((conversation) => conversation.id === conversationId);
  const conversation = detail?.conversation;
  const kind = conversation?.kind ?? entry?.kind;
  const name = conversation?.name ?? entry?.name;
  const memberIds = detail?.members.map((member) => member.memberId) ?? entry?.memberIds;
  const otherNames = otherMemberNames(memberIds, myMemberId, directory);
  const cardShown = !spectator && kind === "channel" && conversationId === onboarding.firstChannelId;
  const placeholder = composerPlaceholder({
    kind,
    name,
    otherNames,
    cardShown,
    agentHandle: onboarding.agent?.handle ?? null,
    fresh: onboarding.fresh,
  });
  const admin = isChannelAdmin(detail, myMemberId);
  const closeDialog = () => setDialog(null);

  return (
    <div className="chan-page">
      <ChannelHeader
        conversationId={conversationId}
        detail={detail}
        entry={entry}
        otherNames={otherNames}
        pinCount={pins?.length ?? 0}
        admin={admin}
        spectator={spectator}
        onOpenPins={() => setDialog("pins")}
        onOpenMembers={() => setDialog("members")}
        onRename={() => setDialog("rename")}
      />
      <ConversationBody
        conversationId={conversationId}
        myMemberId={myMemberId}
        canModerate={canModerate}
        placeholder={placeholder}
        archived={isArchived(entry, detail)}
        above={
          cardShown ? (
            <GettingStartedCard state={onboarding} onPrefill={(text) => setPrefill({ text, nonce: ++prefillCount.current })} />
          ) : undefined
        }
        {...(prefill === undefined ? {} : { prefill })}
      />
      {dialog === "pins" && <PinsPanel pins={pins ?? []} loading={pinsLoading} dir={directory} onClose={closeDialog} />}
      {dialog === "members" && (
        <ChannelMembersDialog
          conversationId={conversationId}
          memberIds={memberIds ?? []}
          canRemove={admin}
          myMemberId={myMemberId ?? null}
          onClose={closeDialog}
        />
      )}
      {dialog === "rename" && (
        <ChannelSettingsDialog
          conversationId={conversationId}
          initialName={name ?? ""}
          initialTopic={conversation?.topic ?? ""}
          onClose={closeDialog}
        />
      )}
    </div>
  );
}
