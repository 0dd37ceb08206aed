import { queryOptions, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { api, apiPath, isNotFound, type Api } from "../api/index.ts";
import { useClientDeps, useMe } from "../state/index.ts";

/** One person the user has blocked. */
export interface Block {
  memberId: string;
  /** ISO time. */
  createdAt: string;
}

export interface BlocksReply {
  blocks: Block[];
}

const BLOCKS_FRESH_MS = 60_000;
const MAX_BLOCKS_RETRIES = 2;

/** The blocks list of a workspace; a 404 (moderation not offered) is not retried. */
export function blocksQuery(workspaceId: string | null, get: Api["get"] = api.get, enabled = true) {
  return queryOptions({
    queryKey: ["blocks", workspaceId] as const,
    queryFn: () => get<BlocksReply>("/blocks"),
    enabled,
    staleTime: BLOCKS_FRESH_MS,
    retry: (failureCount, error) => !isNotFound(error) && failureCount < MAX_BLOCKS_RETRIES,
  });
}

function useBlocksOptions() {
  const { api } = useClientDeps();
  const me = useMe();
  return blocksQuery(me.data?.workspaceId ?? null, api.get, me.data != null);
}

/** The people the signed-in member has blocked; idle while nobody is signed in. */
export function useBlocks() {
  return useQuery(useBlocksOptions());
}

/** False once the server has said it has no blocks list (404): reporting is not offered there. */
export function useModerationAvailable(): boolean {
  const { error } = useBlocks();
  return !isNotFound(error);
}

/** The member ids of the blocked people. */
export function useBlockedIds(): ReadonlySet<string> {
  const { data } = useBlocks();
  return useMemo(() => new Set((data?.blocks ?? []).map((block) => block.memberId)), [data]);
}

/** The list after blocking (new entry first, never twice) or unblocking a member. */
export function withBlockChange(list: readonly Block[], memberId: string, blocked: boolean, now: Date): Block[] {
  if (!blocked) return list.filter((block) => block.memberId !== memberId);
  if (list.some((block) => block.memberId === memberId)) return [...list];
  return [{ memberId, createdAt: now.toISOString() }, ...list];
}

export interface BlockChange {
  memberId: string;
  blocked: boolean;
}

/**
 * Blocks or unblocks a member, showing the change at once; a failure puts the
 * list back, and the list is refetched either way.
 */
export function useSetBlocked(now: () => Date = () => new Date()) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const { queryKey } = useBlocksOptions();

  return useMutation({
    mutationFn: ({ memberId, blocked }: BlockChange) =>
      blocked ? api.post("/blocks", { memberId }) : api.del(apiPath`/blocks/${memberId}`),
    onMutate: async ({ memberId, blocked }: BlockChange) => {
      await client.cancelQueries({ queryKey });
      const previous = client.getQueryData<BlocksReply>(queryKey);
      client.setQueryData<BlocksReply>(queryKey, (reply) => ({
        ...reply,
        blocks: withBlockChange(reply?.blocks ?? [], memberId, blocked, now()),
      }));
      return { previous };
    },
    onError: (_error, _change, context) => {
      client.setQueryData(queryKey, context?.previous);
    },
    onSettled: () => client.invalidateQueries({ queryKey }),
  });
}

/** Whether a message is folded away: not revealed, not the user's own, and its author is blocked. */
export function isHiddenAsBlocked(
  authorId: string,
  blocked: ReadonlySet<string>,
  myMemberId: string | null | undefined,
  revealed: boolean,
): boolean {
  return !revealed && authorId !== myMemberId && blocked.has(authorId);
}
