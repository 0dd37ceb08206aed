import { apiPath, type Api } from "../api/index.ts";
import { failureText } from "../ui/index.ts";
import { conversationQueries } from "../state/index.ts";
import { archiveConfirmText, channelLabel, DELETE_MISMATCH_TEXT, deleteConfirmText, deletePromptText } from "./conversationTexts.ts";

/** The browser dialogs and the calls the header actions use. */
export interface ChannelActionEnv {
  readonly api: Pick<Api, "post" | "del">;
  readonly confirm: (text: string) => boolean;
  readonly prompt: (text: string) => string | null;
  readonly alert: (text: string) => void;
  /** Refetches the conversation list (and, for some actions, the conversation). */
  readonly refetch: (keys: readonly (readonly unknown[])[]) => Promise<unknown>;
  readonly navigate: (path: string) => void;
}

export interface ChannelRef {
  readonly id: string;
  readonly name: string | null | undefined;
}

const LIST_KEY = conversationQueries.list().queryKey;
const LEAVE_TO = "/members";

async function attempt(env: ChannelActionEnv, action: string, run: () => Promise<void>): Promise<void> {
  try {
    await run();
  } catch (error) {
    env.alert(failureText(action, error));
  }
}

export function toggleMute(env: ChannelActionEnv, channel: ChannelRef, muted: boolean): Promise<void> {
  return attempt(env, "Mute", async () => {
    await env.api.post(apiPath`/conversations/${channel.id}/mute`, { muted: !muted });
    await env.refetch([LIST_KEY]);
  });
}

export async function archiveChannel(env: ChannelActionEnv, channel: ChannelRef): Promise<void> {
  if (!env.confirm(archiveConfirmText(channel.name))) return;
  await attempt(env, "Archive", async () => {
    await env.api.post(apiPath`/conversations/${channel.id}/archive`);
    await env.refetch([LIST_KEY]);
    env.navigate(LEAVE_TO);
  });
}

export function unarchiveChannel(env: ChannelActionEnv, channel: ChannelRef): Promise<void> {
  return attempt(env, "Unarchive", async () => {
    await env.api.post(apiPath`/conversations/${channel.id}/unarchive`);
    await env.refetch([LIST_KEY, conversationQueries.detail(channel.id).queryKey]);
  });
}

/**
 * Deletes after a confirmation and the name the prompt shows typed back exactly (no trimming,
 * case counts). A nameless channel asks for "this channel", so an empty answer never deletes.
 * A cancelled prompt stops without a word: nothing was typed that could mismatch.
 */
export async function deleteChannel(env: ChannelActionEnv, channel: ChannelRef): Promise<void> {
  if (!env.confirm(deleteConfirmText(channel.name))) return;
  const typed = env.prompt(deletePromptText(channel.name));
  if (typed === null) return;
  if (typed !== channelLabel(channel.name)) {
    env.alert(DELETE_MISMATCH_TEXT);
    return;
  }
  await attempt(env, "Delete", async () => {
    await env.api.del(apiPath`/conversations/${channel.id}`);
    await env.refetch([LIST_KEY]);
    env.navigate(LEAVE_TO);
  });
}
