import type { QueryClient } from "@tanstack/react-query";
import { memberQueries, sessionQueries, type MeUser } from "../state/index.ts";

type ProfileFields = Pick<MeUser, "avatarUrl" | "statusEmoji" | "statusText" | "statusExpiresAt">;

/** The photo and status fields of a user, each null when absent. */
export function profileFields(user: MeUser): ProfileFields {
  return {
    avatarUrl: user.avatarUrl ?? null,
    statusEmoji: user.statusEmoji ?? null,
    statusText: user.statusText ?? null,
    statusExpiresAt: user.statusExpiresAt ?? null,
  };
}

/** Puts a profile reply's photo and status into the cached user and their member row. */
export function applyProfileReply(client: QueryClient, reply: { user: MeUser }): void {
  const fields = profileFields(reply.user);
  client.setQueryData(sessionQueries.me().queryKey, (me) => (me ? { ...me, user: { ...me.user, ...fields } } : me));
  client.setQueryData(memberQueries.list().queryKey, (members) =>
    members
      ? { ...members, humans: members.humans.map((human) => (human["id"] === reply.user.id ? { ...human, ...fields } : human)) }
      : members,
  );
  void client.invalidateQueries({ queryKey: memberQueries.list().queryKey });
}
