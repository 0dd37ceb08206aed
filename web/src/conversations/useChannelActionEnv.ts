import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useNavigate } from "react-router";
import { useClientDeps } from "../state/index.ts";
import type { ChannelActionEnv } from "./channelActions.ts";

/** The header actions' calls and the browser's own dialogs. */
export function useChannelActionEnv(): ChannelActionEnv {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const navigate = useNavigate();
  return useMemo(
    () => ({
      api,
      confirm: (text) => window.confirm(text),
      prompt: (text) => window.prompt(text),
      alert: (text) => window.alert(text),
      refetch: (keys) => Promise.all(keys.map((queryKey) => client.refetchQueries({ queryKey }))),
      navigate: (path) => void navigate(path),
    }),
    [api, client, navigate],
  );
}
