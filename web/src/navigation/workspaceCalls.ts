import { useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "react-router";
import { apiPath } from "../api/index.ts";
import { errorText, failureText } from "../ui/index.ts";
import { conversationQueries, useClientDeps, useSave } from "../state/index.ts";

const MESSAGES_PREFIX = "messages";

/** Switches to another workspace: every cache but the message pages refetches, then the index opens; a failure is alerted. */
export function useSwitchWorkspace(currentId: string | null) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const navigate = useNavigate();
  return async (workspaceId: string): Promise<void> => {
    if (workspaceId === currentId) return;
    try {
      await api.post(apiPath`/workspaces/${workspaceId}/switch`, {});
    } catch (error) {
      window.alert(failureText("Switch", error));
      return;
    }
    // The lists are fetched again before the index runs, so it picks a channel of the new workspace.
    await client.invalidateQueries({
      predicate: (query) => {
        const head = query.queryKey[0];
        return typeof head !== "string" || !head.startsWith(MESSAGES_PREFIX);
      },
    });
    await navigate("/", { replace: true });
  };
}

export interface CreateWorkspace {
  busy: boolean;
  error: string | null;
  /** True once created. */
  create: (name: string) => Promise<boolean>;
  clearError: () => void;
}

/** Creates a workspace; on success every cache refetches, on failure the sentence for the error shows. */
export function useCreateWorkspace(): CreateWorkspace {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const save = useSave({
    mutationFn: (name: string) => api.post("/workspaces", { name }),
    onSuccess: () => client.invalidateQueries(),
  });
  return {
    busy: save.busy,
    error: save.error === null ? null : errorText(save.error),
    clearError: save.reset,
    create: async (name) => (await save.run(name)).status === "saved",
  };
}

/**
 * Creates a channel by name; answers its id (null when the reply has none), or null after the
 * server refused, which is alerted with its code and changes nothing.
 */
export function useCreateChannel() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return async (name: string): Promise<string | null> => {
    try {
      const reply = await api.post<{ id?: unknown; conversation?: { id?: unknown } }>("/conversations", {
        kind: "channel",
        name,
      });
      const id = typeof reply.id === "string" ? reply.id : reply.conversation?.id;
      await client.invalidateQueries({ queryKey: conversationQueries.list().queryKey });
      return typeof id === "string" ? id : null;
    } catch (error) {
      window.alert(failureText("Create", error));
      return null;
    }
  };
}
